/*
 * Finds the records file through Qt's application names and settings. UseStationNames has to run
 * first, because both the data folder and the default-constructed QSettings are looked up by those
 * names.
 */
#include "records/records_location.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace station::records {

void UseStationNames() {
  QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganizationName));
  QCoreApplication::setApplicationName(QString::fromLatin1(kStationApplicationName));
}

std::string DefaultRecordsFile(const char* fileName) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return QDir(folder).filePath(QString::fromLatin1(fileName)).toStdString();
}

std::optional<std::string> ProductionRecordsFile() {
  // INI on Linux, the registry on Windows: the platform's own place for settings.
  const QSettings settings;
  // Trimmed, so a value of blanks counts as absent and gives the default file, while " OFF " still
  // turns records off.
  const QString value =
      settings.value(QString::fromLatin1(kRecordsSettingsKey)).toString().trimmed();
  if (value.compare(QStringLiteral("off"), Qt::CaseInsensitive) == 0) return std::nullopt;
  if (value.isEmpty()) return DefaultRecordsFile(kRecordsFileName);
  return QDir::cleanPath(value).toStdString();
}

}  // namespace station::records
