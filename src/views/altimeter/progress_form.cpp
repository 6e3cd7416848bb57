/*
 * Builds the progress dialog and drives it from two directions. The caller switches it between
 * StartDownload and ShowProcessing, while the listener's downloadProgress signal moves the bar
 * through SetProgress.
 */
#include "views/altimeter/progress_form.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/rocket_db.h"
#include "ui/qt_altimeter_listener.h"

namespace kavro {

TV2_ProgressForm::TV2_ProgressForm(QtAltimeterListener& listener, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("V2_ProgressForm"));
  setWindowTitle(QStringLiteral("Operation Progress"));
  ProgressLabel = new QLabel(this);
  ProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));
  ProgressLabel->setAccessibleName(QStringLiteral("Operation"));
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setAccessibleName(QStringLiteral("Progress"));
  ProgressBar->setRange(0, RocketDB::kMaxSampleCount);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(10);
  layout->addWidget(ProgressLabel);
  layout->addWidget(ProgressBar);
  setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 26);
  connect(&listener, &QtAltimeterListener::downloadProgress, this, &TV2_ProgressForm::SetProgress);
}

void TV2_ProgressForm::StartDownload() {
  // The range is reset on each start because SetProgress may have replaced the maximum during an
  // earlier download.
  ProgressBar->setRange(0, RocketDB::kMaxSampleCount);
  ProgressBar->setValue(0);
  ProgressBar->setVisible(true);
  ProgressLabel->setText(QStringLiteral("Downloading Data..."));
  show();
  raise();
}

void TV2_ProgressForm::ShowProcessing() {
  show();
  ProgressBar->setVisible(false);
  ProgressLabel->setText(QStringLiteral("Processing..."));
  // repaint paints at once rather than queueing, so the hidden bar and the new text show before
  // the interpretation holds the event loop.
  if (isVisible())
    repaint();
}

void TV2_ProgressForm::SetProgress(int position, int maximum) {
  // The maximum is replaced only when the engine reports a different one; otherwise each report
  // only moves the value.
  if (ProgressBar->maximum() != maximum)
    ProgressBar->setMaximum(maximum);
  ProgressBar->setValue(position);
}

} // namespace kavro
