#pragma once

#include <QString>
#include <QWidget>

class QToolButton;

namespace kavro {

// A pair of small up and down arrow buttons beside a field, as a spin button
// or an up-down selector shows them. Each button is a tab stop with its own
// accessible name, and repeats while held.
class ArrowButtons : public QWidget {
  Q_OBJECT

public:
  // upName and downName say what each button does ("Increase channel 1
  // delay"), for screen readers and tool tips.
  ArrowButtons(const QString& upName, const QString& downName, QWidget* parent = nullptr);

  QToolButton* UpButton = nullptr;
  QToolButton* DownButton = nullptr;

signals:
  void upClicked();
  void downClicked();
};

} // namespace kavro
