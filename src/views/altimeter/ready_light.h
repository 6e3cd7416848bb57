#pragma once

#include <cstdint>

#include <QWidget>

namespace kavro {

// The diagnostics window's round light: red while the altimeter is busy or
// unreachable, lime when it is ready for a command. A screen reader hears
// "Ready" or "Busy" as its description.
class ReadyLight : public QWidget {
  Q_OBJECT

public:
  explicit ReadyLight(QWidget* parent = nullptr);

  // A 0x00BBGGRR colour, as the altimeter engine reports it.
  void SetColor(uint32_t color);
  QColor Color() const { return color_; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QColor color_;
};

} // namespace kavro
