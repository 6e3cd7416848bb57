#include "app/report_style.h"

#include <QFontDatabase>
#include <QStandardPaths>

namespace kavro {
namespace {

// DejaVu Sans, as the fonts-dejavu-core package installs it.
constexpr const char* kFamily = "DejaVu Sans";
constexpr const char* kFaceFiles[] = {"fonts/truetype/dejavu/DejaVuSans.ttf",
                                      "fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

QString LoadFamily() {
  QString family;
  for (const char* file : kFaceFiles) {
    const QString path =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QLatin1String(file));
    if (path.isEmpty())
      continue;
    const int id = QFontDatabase::addApplicationFont(path);
    if (id >= 0 && family.isEmpty() && !QFontDatabase::applicationFontFamilies(id).isEmpty())
      family = QFontDatabase::applicationFontFamilies(id).front();
  }
  // Without the files the font system is asked for the family by name.
  return family.isEmpty() ? QString::fromLatin1(kFamily) : family;
}

QFont BaseFont(bool bold) {
  QFont font(ReportFontFamily());
  font.setFamilies({ReportFontFamily()});
  font.setStyle(QFont::StyleNormal);
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  font.setUnderline(false);
  font.setOverline(false);
  font.setStrikeOut(false);
  font.setFixedPitch(false);
  font.setStretch(QFont::Unstretched);
  font.setCapitalization(QFont::MixedCase);
  font.setLetterSpacing(QFont::PercentageSpacing, 100);
  font.setWordSpacing(0);
  font.setKerning(true);
  font.setHintingPreference(QFont::PreferNoHinting);
  // Latin text needs no shaping; without it the glyphs stay one per letter
  // and a reader's search for "flight" finds it. No other font stands in
  // for a missing glyph.
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::NoFontMerging));
  // Every property is the report's own, none the desktop's.
  font.setResolveMask(QFont::AllPropertiesResolved);
  return font;
}

} // namespace

QString ReportFontFamily() {
  static const QString family = LoadFamily();
  return family;
}

QFont ReportFont(double points, bool bold) {
  QFont font = BaseFont(bold);
  font.setPointSizeF(points);
  return font;
}

QFont ReportPixelFont(double pixels, bool bold) {
  QFont font = BaseFont(bold);
  font.setPixelSize(static_cast<int>(pixels + 0.5));
  return font;
}

} // namespace kavro
