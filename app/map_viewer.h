#ifndef VOLTARYN_APP_MAP_VIEWER_H_
#define VOLTARYN_APP_MAP_VIEWER_H_

#include <QUrl>
#include <string>

// The address of a day's map page on the map server (core::mapPageAddress),
// with the month folder and the page name percent-encoded so that a car
// number or date from the table can only name a page in its month folder.
// Throws core::Error when the month folder would be "." or "..".
QUrl mapPageUrl(const std::string& serverUrl, const std::string& carNo, const std::string& dates);

#endif  // VOLTARYN_APP_MAP_VIEWER_H_
