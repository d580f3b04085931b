#include "app/map_viewer.h"

#include <QByteArray>
#include <QString>

#include "core/error.h"
#include "core/maps/map_address.h"
#include "core/text/strings.h"

QUrl mapPageUrl(const std::string& serverUrl, const std::string& carNo, const std::string& dates) {
  // The part after the server's address is "<month>/<page>"; the month is
  // the date's first seven characters, the same rule the address uses.
  const std::string tail = core::mapPageAddress("", carNo, dates);
  const std::string month = core::substring(dates, 1, 7);
  if (month == "." || month == ".." || tail.compare(0, month.size() + 1, month + "/") != 0) {
    throw core::Error("Invalid date for a map page: \"" + dates + "\"");
  }
  const std::string page = tail.substr(month.size() + 1);
  const QByteArray path = QUrl::toPercentEncoding(QString::fromStdString(month)) + '/' +
                          QUrl::toPercentEncoding(QString::fromStdString(page));
  return QUrl(QString::fromStdString(serverUrl) + QString::fromLatin1(path));
}
