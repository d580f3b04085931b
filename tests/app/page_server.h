#ifndef VOLTARYN_TESTS_APP_PAGE_SERVER_H_
#define VOLTARYN_TESTS_APP_PAGE_SERVER_H_

// A map server for the tests of the route pane: serves the files of a folder
// over HTTP on 127.0.0.1 and answers a missing file with status 404 and an
// error page of its own, as a plain static file server does.

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class PageServer : public QObject {
 public:
  // Serves `folder` on a free port.
  explicit PageServer(const QString& folder) : folder_(folder) {
    connect(&server_, &QTcpServer::newConnection, this, &PageServer::accept);
    server_.listen(QHostAddress::LocalHost);
  }

  // "http://127.0.0.1:<port>/".
  QString address() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort());
  }
  // Paths asked for, in order.
  const QStringList& requests() const { return requests_; }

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
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    pending_.remove(socket);
    const QString path = QUrl::fromPercentEncoding(words.value(1));
    requests_ << path;
    QFile file(QDir(folder_).filePath(path.mid(1)));
    QByteArray status = "200 OK";
    QByteArray body;
    if (!path.contains(QLatin1String("..")) && file.open(QIODevice::ReadOnly)) {
      body = file.readAll();
    } else {
      status = "404 File not found";
      body = "<html><body><h1>Error response</h1><p>Error code: 404</p></body></html>";
    }
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\n" +
                  "Content-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
  }

  QString folder_;
  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> pending_;
  QStringList requests_;
};

#endif  // VOLTARYN_TESTS_APP_PAGE_SERVER_H_
