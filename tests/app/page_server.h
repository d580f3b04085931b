#ifndef VOLTARYN_TESTS_APP_PAGE_SERVER_H_
#define VOLTARYN_TESTS_APP_PAGE_SERVER_H_

// A small HTTP server for the window tests that load pages: answers GET
// requests on 127.0.0.1 with the files given to addFile() (by path without
// query) and, for other paths, with the files of a folder. A missing file
// gets status 404 and an error page of its own, as a plain static file
// server does.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <map>
#include <utility>

class PageServer : public QObject {
 public:
  // Serves on a free port; the files of `folder` too unless it is empty.
  explicit PageServer(QString folder = QString()) : folder_(std::move(folder)) {
    connect(&server_, &QTcpServer::newConnection, this, &PageServer::accept);
    server_.listen(QHostAddress::LocalHost);
  }

  quint16 port() const { return server_.serverPort(); }
  // "http://127.0.0.1:<port>/".
  QString address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port()); }
  void addFile(const QByteArray& path, const QByteArray& type, const QByteArray& body) {
    files_[path] = {type, body};
  }

  QList<QByteArray> requests;  // request targets, in order
  QList<QByteArray> missing;   // those answered with 404

 private:
  void accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  }

  void answer(QTcpSocket* socket) {
    QByteArray& request = pending_[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n")) return;
    const QByteArray target = request.left(request.indexOf("\r\n")).split(' ').value(1);
    pending_.erase(socket);
    requests << target;
    const QByteArray path = target.split('?').value(0);
    QByteArray status = "200 OK";
    QByteArray type = "text/html; charset=utf-8";
    QByteArray body;
    if (const auto found = files_.find(path); found != files_.end()) {
      type = found->second.first;
      body = found->second.second;
    } else if (QFile file(QDir(folder_).filePath(QUrl::fromPercentEncoding(path).mid(1)));
               !folder_.isEmpty() && !path.contains("..") && file.open(QIODevice::ReadOnly)) {
      body = file.readAll();
    } else {
      missing << target;
      status = "404 File not found";
      body = "<html><body><h1>Error response</h1><p>Error code: 404</p></body></html>";
    }
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
  }

  QString folder_;
  QTcpServer server_;
  std::map<QByteArray, std::pair<QByteArray, QByteArray>> files_;
  std::map<QTcpSocket*, QByteArray> pending_;
};

#endif  // VOLTARYN_TESTS_APP_PAGE_SERVER_H_
