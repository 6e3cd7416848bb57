/*
 * Builds the About dialog: a logo painted at run time onto a pixmap sized for the screen's pixel
 * density, a column of labels (an enlarged bold product name, the version, a description, the
 * build stamp, credits and a hidden settings note), and an OK button that accepts the dialog.
 * BuildDateText tidies the compiler's date so the stamp has single spaces. SetSettingsNote may be
 * called any time after construction, and the note shows only while it is non-empty. BuiltOnText
 * reads the stamp back from its label.
 */
#include "app/about_box.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavro {

namespace {

// A small rocket on a round badge, drawn rather than shipped as a file.
QPixmap Logo(int size, qreal ratio) {
  // The pixmap holds size × ratio physical pixels, and the ratio set next makes Qt treat it as
  // size logical pixels, so the logo stays sharp on dense screens; size 72 at ratio 2 gives
  // 144×144 pixels shown as 72×72.
  QPixmap pixmap(static_cast<int>(size * ratio), static_cast<int>(size * ratio));
  pixmap.setDevicePixelRatio(ratio);
  // A new QPixmap's content is undefined, so the corners outside the round badge must be cleared
  // first.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1f, 0x4e, 0x8c));
  p.drawEllipse(QRectF(2, 2, size - 4, size - 4));
  // The shapes below are laid out on a 64-unit grid; s scales them to the requested size, so 72
  // gives s = 1.125.
  const qreal s = size / 64.0;
  QPainterPath body;
  // The body runs from the nose at (32, 10) down the right curve, straight across the base at y =
  // 44, then back up the left curve, mirrored about x = 32.
  body.moveTo(32 * s, 10 * s);
  body.cubicTo(40 * s, 18 * s, 40 * s, 32 * s, 38 * s, 44 * s);
  body.lineTo(26 * s, 44 * s);
  body.cubicTo(24 * s, 32 * s, 24 * s, 18 * s, 32 * s, 10 * s);
  p.setBrush(QColor(0xf2, 0xf2, 0xf2));
  p.drawPath(body);
  p.setBrush(QColor(0xe8, 0x6a, 0x2b));
  // The two fins are triangles mirrored about x = 32.
  p.drawPolygon(
      QPolygonF({QPointF(26 * s, 36 * s), QPointF(19 * s, 48 * s), QPointF(26 * s, 44 * s)}));
  p.drawPolygon(
      QPolygonF({QPointF(38 * s, 36 * s), QPointF(45 * s, 48 * s), QPointF(38 * s, 44 * s)}));
  p.setBrush(QColor(0xff, 0xb3, 0x2b));
  p.drawEllipse(QRectF(28 * s, 45 * s, 8 * s, 10 * s));
  p.setBrush(QColor(0x1f, 0x4e, 0x8c));
  // The window uses the badge colour, so it reads as a hole through the body.
  p.drawEllipse(QRectF(29 * s, 22 * s, 6 * s, 6 * s));
  return pixmap;
}

} // namespace

// simplified() trims the ends and collapses each run of whitespace to one space, which removes the
// padding before a one-digit day.
QString BuildDateText(const char* date, const char* time) {
  // The compiler pads a one-digit day with a space ("Dec  4 2009").
  return QString::fromLatin1(date).simplified() + QLatin1Char(' ') + QString::fromLatin1(time);
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About"));

  auto* logo = new QLabel(this);
  // The logo is drawn once, at the pixel ratio the dialog has when it is made.
  logo->setPixmap(Logo(72, devicePixelRatioF()));
  logo->setAlignment(Qt::AlignTop);

  auto* product = new QLabel(QStringLiteral("VORN Data Analyzer"), this);
  QFont productFont = product->font();
  productFont.setPointSizeF(productFont.pointSizeF() * 1.5);
  productFont.setBold(true);
  product->setFont(productFont);

  auto* text = new QVBoxLayout;
  text->setSpacing(6);
  text->addWidget(product);
  text->addWidget(new QLabel(QStringLiteral("Version 1.7.4beta"), this));
  text->addWidget(new QLabel(QStringLiteral("Kavro Aerospace VORN Data Analysis Program"), this));
  // __DATE__ and __TIME__ are fixed when this file is compiled.
  builtOn_ = new QLabel(QStringLiteral("Built on: ") + BuildDateText(__DATE__, __TIME__), this);
  text->addWidget(builtOn_);
  auto* credits = new QLabel(QStringLiteral("Written for the flyers of the VORN flight computer.\n"
                                            "Thanks to everyone who sent in flights to test with."),
                             this);
  // Greyed as the design has it, but enabled, so a screen reader does not
  // announce the text as unavailable.
  credits->setForegroundRole(QPalette::PlaceholderText);
  credits->setObjectName(QStringLiteral("CreditsText"));
  text->addSpacing(8);
  text->addWidget(credits);
  settingsNote_ = new QLabel(this);
  settingsNote_->setWordWrap(true);
  // Selectable so the user can copy the path out of the note.
  settingsNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  settingsNote_->hide();
  text->addWidget(settingsNote_);

  auto* top = new QHBoxLayout;
  top->setSpacing(18);
  top->addWidget(logo);
  // Stretch 1 gives the text column all the spare width while the logo keeps its size.
  top->addLayout(text, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(22, 20, 22, 16);
  layout->addLayout(top);
  layout->addSpacing(10);
  layout->addWidget(buttons);
}

void TAboutBox::SetSettingsNote(const QString& note) {
  settingsNote_->setText(note);
  // An empty note hides the label again.
  settingsNote_->setVisible(!note.isEmpty());
}

QString TAboutBox::BuiltOnText() const {
  return builtOn_->text();
}

} // namespace kavro
