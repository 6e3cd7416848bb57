#include "views/value_label.h"

#include <QLabel>
#include <QString>
#include <QVariant>

namespace kavro {

namespace {

const char* const kCaptionProperty = "kavroValueCaption";

void NameAfterValue(QLabel& label) {
  const QString caption = label.property(kCaptionProperty).toString();
  // Multi-line values (calibration results) read better one line at a time.
  const QString value = label.text().simplified();
  label.setAccessibleName(value.isEmpty() ? caption : caption + QStringLiteral(": ") + value);
}

} // namespace

void SetValueCaption(QLabel& label, const QString& caption) {
  label.setProperty(kCaptionProperty, caption);
  NameAfterValue(label);
}

void ShowValue(QLabel& label, const QString& value) {
  label.setText(value);
  NameAfterValue(label);
}

} // namespace kavro
