/*
 * Supplies toolbar icons: the desktop theme's icon by a standard name when a real theme is active,
 * otherwise a vector drawing. DrawnIconEngine draws each icon with QPainter on a 24 by 24 grid
 * scaled to the requested rectangle, and keeps one pixmap per size and mode so a button repaint
 * reuses it. ToolBarIcon always builds the drawn icon and hands it to QIcon::fromTheme as the
 * fallback for a name the theme lacks.
 */
#include "app/toolbar_icons.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kavro {

namespace {

const QColor kInk(0x2d, 0x3e, 0x50);
const QColor kAccent(0x2f, 0x80, 0xed);
const QColor kWarm(0xe8, 0x7a, 0x2b);

// Each icon is drawn on a 24 x 24 grid and scaled to whatever size asked.
void Draw(QPainter& p, ToolIcon icon) {
  // Outlines use one rounded 1.8-unit pen in the ink colour; each case sets its own brush and may
  // switch pen, and paint saves and restores the painter around Draw.
  QPen ink(kInk, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(ink);
  p.setBrush(Qt::NoBrush);
  switch (icon) {
  case ToolIcon::Open: {
    QPainterPath folder;
    folder.moveTo(3, 19);
    folder.lineTo(3, 6);
    folder.lineTo(9, 6);
    folder.lineTo(11, 8);
    folder.lineTo(20, 8);
    folder.lineTo(20, 11);
    p.drawPath(folder);
    p.setBrush(QColor(0xf6, 0xc3, 0x4a));
    p.drawPolygon(
        QPolygonF({QPointF(3, 19), QPointF(6.5, 11), QPointF(22, 11), QPointF(18.5, 19)}));
    break;
  }
  case ToolIcon::Save:
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 4, 8, 5));
    p.drawRect(QRectF(7, 13, 10, 7));
    break;
  case ToolIcon::Print:
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 3, 10, 6));
    p.setBrush(QColor(0xb8, 0xc2, 0xcc));
    p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 14, 10, 7));
    break;
  case ToolIcon::Download:
    p.setPen(QPen(kAccent, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(12, 3), QPointF(12, 15));
    p.drawPolyline(QPolygonF({QPointF(7, 10), QPointF(12, 15), QPointF(17, 10)}));
    p.setPen(ink);
    p.drawPolyline(QPolygonF({QPointF(4, 16), QPointF(4, 20), QPointF(20, 20), QPointF(20, 16)}));
    break;
  case ToolIcon::Configure:
    for (int row = 0; row < 3; ++row) {
      const qreal y = 6 + row * 6;
      p.setPen(ink);
      p.drawLine(QPointF(4, y), QPointF(20, y));
      p.setBrush(row == 1 ? kWarm : kAccent);
      p.setPen(Qt::NoPen);
      p.drawEllipse(QPointF(row == 1 ? 15 : 9, y), 2.6, 2.6);
    }
    break;
  case ToolIcon::Graph:
    p.drawPolyline(QPolygonF({QPointF(3, 3), QPointF(3, 21), QPointF(21, 21)}));
    p.setPen(QPen(kAccent, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF(
        {QPointF(5, 18), QPointF(9, 8), QPointF(12, 5), QPointF(15, 8), QPointF(20, 18)}));
    break;
  case ToolIcon::Summary:
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4, 3, 16, 18), 2, 2);
    for (int row = 0; row < 4; ++row)
      p.drawLine(QPointF(8, 8 + row * 3.3), QPointF(16, 8 + row * 3.3));
    break;
  case ToolIcon::Motor: {
    p.setBrush(QColor(0xb8, 0xc2, 0xcc));
    p.drawRoundedRect(QRectF(9, 2, 6, 13), 1.5, 1.5);
    QPainterPath flame;
    flame.moveTo(9, 16);
    flame.quadTo(12, 24, 15, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kWarm);
    p.drawPath(flame);
    break;
  }
  case ToolIcon::Drag: {
    // The size is in pixels of the 24-unit grid, so the text scales with the icon as the lines do.
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kAccent);
    p.drawText(QRectF(0, 2, 24, 20), Qt::AlignCenter, QStringLiteral("Cd"));
    p.setPen(ink);
    p.drawLine(QPointF(4, 20), QPointF(20, 20));
    break;
  }
  }
}

class DrawnIconEngine : public QIconEngine {
public:
  explicit DrawnIconEngine(ToolIcon icon) : icon_(icon) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.topLeft());
    // Maps the 24-unit grid onto the rectangle, e.g. a 48 by 48 rect scales by 2; a non-square
    // rect stretches the drawing.
    painter->scale(rect.width() / 24.0, rect.height() / 24.0);
    // A disabled icon is the same drawing at 40% opacity.
    if (mode == QIcon::Disabled)
      painter->setOpacity(0.4);
    Draw(*painter, icon_);
    painter->restore();
  }

  // Drawn once per size and mode, not on every paint of its button.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    // The key holds size and mode but not state, e.g. '32x32/0' for a normal 32-pixel icon, since
    // Draw ignores state.
    const QString key = QStringLiteral("%1x%2/%3").arg(size.width()).arg(size.height()).arg(mode);
    QPixmap& pixmap = drawn_[key];
    // A fresh hash entry is a null pixmap whose size never matches, so it is drawn on first use;
    // later calls return the stored one.
    if (pixmap.size() != size) {
      pixmap = QPixmap(size);
      pixmap.fill(Qt::transparent);
      QPainter painter(&pixmap);
      paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    }
    return pixmap;
  }

  // A copy draws the same icon but starts with an empty cache.
  QIconEngine* clone() const override { return new DrawnIconEngine(icon_); }

private:
  ToolIcon icon_;
  QHash<QString, QPixmap> drawn_;
};

// Standard theme icon names, looked up only when a desktop theme is set.
const char* ThemeName(ToolIcon icon) {
  switch (icon) {
  case ToolIcon::Open:
    return "document-open";
  case ToolIcon::Save:
    return "document-save-as";
  case ToolIcon::Print:
    return "document-print";
  case ToolIcon::Download:
    return "go-down";
  case ToolIcon::Configure:
    return "preferences-system";
  case ToolIcon::Graph:
    return "x-office-spreadsheet";
  case ToolIcon::Summary:
    return "document-properties";
  case ToolIcon::Motor:
    return "system-run";
  case ToolIcon::Drag:
    return "accessories-calculator";
  }
  return "";
}

// Action icons come from a desktop's theme; hicolor, the theme Qt falls back
// to without one, holds only applications' own icons. Asking it for an
// action icon finds nothing after thousands of file look-ups (milliseconds
// per icon), so without a desktop theme our drawings are used straight away.
bool DesktopThemeInUse() {
  // An empty theme name also counts as no desktop theme.
  const QString theme = QIcon::themeName();
  return !theme.isEmpty() && theme != QLatin1String("hicolor");
}

} // namespace

QIcon ToolBarIcon(ToolIcon icon) {
  QIcon drawn(new DrawnIconEngine(icon));
  if (!DesktopThemeInUse())
    return drawn;
  return QIcon::fromTheme(QString::fromLatin1(ThemeName(icon)), drawn);
}

} // namespace kavro
