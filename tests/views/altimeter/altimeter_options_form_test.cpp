// The configuration window's pages, field rules, names and printing.
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "app/app_test_support.h"
#include "link/profile_codec.h"
#include "support/test_support.h"
#include "ui/common_texts.h"
#include "views/altimeter/altimeter_options_fixture.h"
#include "views/altimeter/arrow_buttons.h"
#include "views/altimeter/latch_times_form.h"

namespace kavro::test {

// Each slot runs between the fixture's Init and Cleanup, and each test opens the window itself
// through OpenWith.
class AltimeterOptionsFormTest : public QObject, protected OptionsWindowFixture {
  Q_OBJECT

private slots:
  void init() { Init(); }
  void cleanup() { Cleanup(); }

  void StartsOnTheTelemetryPageWithTheDocumentedFields() {
    // Opened with an empty argument, so the values below are the window's own defaults, not values
    // read from an altimeter.
    OpenWith({});
    QCOMPARE(form().windowTitle(), QStringLiteral("Altimeter Configuration"));
    QTabWidget* pages = form().PageControl;
    QCOMPARE(pages->count(), 3);
    QCOMPARE(pages->tabText(0), QStringLiteral("Profile 1"));
    QCOMPARE(pages->tabText(1), QStringLiteral("Profile 2"));
    QCOMPARE(pages->tabText(2), QStringLiteral("Telemetry"));
    QCOMPARE(pages->currentWidget(), form().TelemetryPage);

    // Profile 1 defaults to an 800 ft main altitude and the 200 rate, whose recording time is 82
    // seconds.
    QCOMPARE(form().MainAlt1Edit->text(), QStringLiteral("800"));
    QCOMPARE(form().Sampling1ComboBox->currentText(), QStringLiteral("200"));
    QCOMPARE(form().SampleTimeLabel1->text(), QStringLiteral("(82 Seconds)"));
    // Profile2Texts lists profile 2's fields in a fixed order: apogee delay, trigger and altitude,
    // then main delay, trigger and altitude, then rate and recording time.
    QCOMPARE(Profile2Texts(), (QStringList{"0.0", "Apogee", "1000", "0.0", "Altitude DN", "800",
                                           "200", "(82 Seconds)"}));
    // The apogee trigger defaults to Apogee, so its altitude and feet label are hidden, while the
    // main trigger's Altitude DN shows them.
    QVERIFY(form().ApogeeAltEdit->isHidden());
    QVERIFY(form().ApogeeFeetLabel->isHidden());
    QVERIFY(!form().MainAltEdit->isHidden());
    QVERIFY(!form().MainFeetLabel->isHidden());
    QCOMPARE(form().TelemChannelLabel->text(), QStringLiteral("0"));
    QCOMPARE(form().TelemChannelPosition(), 0);

    // Each menu is flattened to "Title: item, item" so the whole menu bar compares as one list.
    QStringList menus;
    for (QAction* menu : form().menuBar()->actions()) {
      QStringList items;
      for (QAction* item : menu->menu()->actions())
        items << item->text();
      menus << menu->text() + QStringLiteral(": ") + items.join(QStringLiteral(", "));
    }
    QCOMPARE(menus, (QStringList{"File: Print, Close", "Advanced Options: Latch Time"}));
    // Both profiles offer the same rates, fastest first.
    for (QComboBox* rates : {form().Sampling1ComboBox, form().Sampling2ComboBox}) {
      QStringList items;
      for (int i = 0; i < rates->count(); ++i)
        items << rates->itemText(i);
      QCOMPARE(items, (QStringList{"200", "100", "50", "20", "10"}));
    }
    // Both channel triggers share one list, and the test that follows sets them by position using
    // the k-constants.
    for (QComboBox* triggers : {form().ApogeeModeComboBox, form().MainModeComboBox}) {
      QStringList items;
      for (int i = 0; i < triggers->count(); ++i)
        items << triggers->itemText(i);
      QCOMPARE(items, (QStringList{"Launch", "MECO", "Apogee", "Altitude DN", "Altitude UP"}));
    }
  }

  // A screen reader names every control, and Tab reaches each of them.
  void EveryControlHasANameAndTakesTheKeyboard() {
    OpenWith({});
    // Both the configuration window and its latch-time window are searched.
    for (QWidget* window : {static_cast<QWidget*>(&form()), static_cast<QWidget*>(&latch())}) {
      const QList<QWidget*> controls = window->findChildren<QWidget*>();
      int checked = 0;
      for (QWidget* control : controls) {
        // Only edits, combo boxes and buttons count as controls; labels and containers are
        // skipped.
        if (!qobject_cast<QLineEdit*>(control) && !qobject_cast<QComboBox*>(control) &&
            !qobject_cast<QAbstractButton*>(control))
          continue;
        if (control->parent()->inherits("QTabBar") || control->parent()->inherits("QMenuBar"))
          continue; // the bars' own scroll and overflow buttons
        ++checked;
        // The name a screen reader reads out.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(),
                 control->metaObject()->className());
        // Tab reaches a control only when its focus policy includes the TabFocus bit, as
        // StrongFocus does.
        QVERIFY2(control->focusPolicy() & Qt::TabFocus,
                 qPrintable(accessible->text(QAccessible::Name)));
      }
      QVERIFY(checked >= 7); // the latch window: four edits, three buttons
    }
    // The words before a field lead to it.
    for (QWidget* field :
         {static_cast<QWidget*>(form().MainAlt1Edit), static_cast<QWidget*>(form().ApogeeDelayEdit),
          static_cast<QWidget*>(form().MainModeComboBox),
          static_cast<QWidget*>(latch().P2C2Edit)}) {
      bool labelled = false;
      // A label leads to a field when its buddy is that field; the search covers the field's own
      // window, so the latch field is matched among the latch window's labels.
      for (QLabel* label : field->window()->findChildren<QLabel*>())
        labelled = labelled || label->buddy() == field;
      QVERIFY2(labelled, qPrintable(field->accessibleName()));
    }
  }

  void RecordingTimeFollowsEachRateList() {
    OpenWith({});
    // times[i] is the recording time for the rate at list position i; for example, position 3, the
    // rate 20, gives 820 seconds.
    const QStringList times = {"(82 Seconds)", "(164 Seconds)", "(328 Seconds)", "(820 Seconds)",
                               "(1638 Seconds)"};
    // Positions are visited out of order so that each change starts from a different rate; the
    // last one, 1, leaves profile 1 at 164 seconds for the next loop.
    for (int index : {4, 2, 0, 3, 1}) {
      form().Sampling1ComboBox->setCurrentIndex(index);
      QCOMPARE(form().SampleTimeLabel1->text(), times[index]);
      // Profile 2's label must not follow profile 1's list.
      QCOMPARE(form().SampleTimeLabel2->text(), QStringLiteral("(82 Seconds)"));
    }
    for (int index : {3, 0, 4, 1, 2}) {
      form().Sampling2ComboBox->setCurrentIndex(index);
      QCOMPARE(form().SampleTimeLabel2->text(), times[index]);
      QCOMPARE(form().SampleTimeLabel1->text(), times[1]);
    }
  }

  void TheAltitudeShowsOnlyForTheAltitudeTriggers() {
    OpenWith({});
    struct Channel {
      QComboBox* trigger;
      QLineEdit* altitude;
      QLabel* feet;
    };
    for (Channel c :
         {Channel{form().ApogeeModeComboBox, form().ApogeeAltEdit, form().ApogeeFeetLabel},
          Channel{form().MainModeComboBox, form().MainAltEdit, form().MainFeetLabel}}) {
      // Only Altitude DN and Altitude UP show the altitude; the order mixes shown and hidden
      // modes, so every switch is checked in both directions.
      for (int mode : {kAltitudeUp, kLaunch, kAltitudeDown, kMeco, kApogee}) {
        c.trigger->setCurrentIndex(mode);
        const bool shown = mode == kAltitudeDown || mode == kAltitudeUp;
        QCOMPARE(c.altitude->isHidden(), !shown);
        QCOMPARE(c.feet->isHidden(), !shown);
      }
    }
  }

  // The spin buttons and the arrow keys in the field step a tenth of a
  // second, and stop at 800.0 and 0.0.
  void DelaysStepByATenthBetweenTheLimits() {
    OpenWith({});
    struct Step {
      const char* before;
      bool up;
      const char* after;
    };
    // The cases cover the clamp at both ends, values already at a limit, and text that is not a
    // plain number: "12.5s" steps from 12.5, and "none" steps from 0.
    const Step steps[] = {{"799.95", true, "800.0"}, {"800", true, "800.0"}, {"0.05", false, "0.0"},
                          {"0.0", false, "0.0"},     {"1.2", true, "1.3"},   {"0.3", false, "0.2"},
                          {"12.5s", true, "12.6"},   {"none", true, "0.1"}};
    for (const Step& step : steps) {
      // Each case runs twice, once with the apogee delay's spin button and once with the arrow key
      // in the main delay field, and both must give the same text.
      form().ApogeeDelayEdit->setText(QLatin1String(step.before));
      (step.up ? form().ApogeeDelaySpinButton->UpButton : form().ApogeeDelaySpinButton->DownButton)
          ->click();
      QCOMPARE(form().ApogeeDelayEdit->text(), QLatin1String(step.after));
      form().MainDelayEdit->setText(QLatin1String(step.before));
      QTest::keyClick(form().MainDelayEdit, step.up ? Qt::Key_Up : Qt::Key_Down);
      QCOMPARE(form().MainDelayEdit->text(), QLatin1String(step.after));
    }
  }

  void TheTelemetrySelectorStaysWithinZeroToSix() {
    OpenWith({});
    ArrowButtons* selector = form().SelectTelemChannelUpDown;
    // Down at 0 stays at 0.
    selector->DownButton->click();
    QCOMPARE(form().TelemChannelLabel->text(), QStringLiteral("0"));
    // Eight Ups from 0 would reach 8; the selector stops at 6.
    for (int i = 0; i < 8; ++i)
      selector->UpButton->click();
    QCOMPARE(form().TelemChannelLabel->text(), QStringLiteral("6"));
    QCOMPARE(form().TelemChannelPosition(), 6);
    selector->DownButton->click();
    QCOMPARE(form().TelemChannelLabel->text(), QStringLiteral("5"));
  }

  void PrintPutsAnImageOfTheWindowOnThePage() {
    OpenWith({});
    form().show();
    // The window is shown and exposed before printing, because the print is an image of it.
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    const QString pdf = QString::fromStdString(dir_->file("configuration.pdf"));
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(pdf);
    form().Print1->trigger();
    const Bytes printed = ReadBytes(pdf.toStdString());
    // More than 1000 bytes plus the PDF header show that a real page was written, not an empty
    // file.
    QVERIFY(printed.size() > 1000);
    QCOMPARE(std::string(printed.begin(), printed.begin() + 5), std::string("%PDF-"));
    QCOMPARE(Messages(), QStringList());

    // A file inside a directory that does not exist cannot be opened, so this print fails and the
    // failure caption and text are shown.
    printer_->setOutputFileName(QString::fromStdString(dir_->file("missing/configuration.pdf")));
    form().Print1->trigger();
    QCOMPARE(Messages(), QStringList{QLatin1String(kPrintFailedCaption) + QStringLiteral(": ") +
                                     QLatin1String(kPrintFailedText)});
  }
};

KAVRO_APP_TEST(AltimeterOptionsFormTest);

// The main window's way to the configuration window.
class AltimeterOptionsInMainWindowTest : public QObject {
  Q_OBJECT

private slots:
  void TheConfigurationItemAndButtonShowTheWindow() {
    TempDir dir;
    RunningWindow run;
    // Started with no port, so the configuration window exists but no altimeter link is Ready.
    QVERIFY(run.StartWithoutPort(dir));
    TV2_AltimeterOptionsForm& options = run.window->Windows().AltimeterOptions();
    QVERIFY(!options.isVisible());
    // The menu item and the toolbar action named FlightProfileBtn both show the same window; Close
    // hides it in between.
    run.window->ProfileEditor1->trigger();
    QVERIFY(options.isVisible());
    options.Close1->trigger();
    QVERIFY(!options.isVisible());
    run.window->ToolBar1->findChild<QAction*>(QStringLiteral("FlightProfileBtn"))->trigger();
    QVERIFY(options.isVisible());
    // No altimeter answers the port of the settings file.
    run.dialogs.calls.clear();
    options.LoadP2Btn->click();
    QCOMPARE(run.dialogs.MessageLines(), QStringList{kRefusal});
    QVERIFY(run.Close());
  }
};

KAVRO_APP_TEST(AltimeterOptionsInMainWindowTest);

} // namespace kavro::test

#include "altimeter_options_form_test.moc"
