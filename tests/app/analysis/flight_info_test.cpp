/*
 * Tests the flight information window on its own over a FlightInfoRig. The tests cover its
 * design-time texts, how a showing fills it from the record, number formats and pound/kilogram
 * conversion, mirrored box pairs and when Apply is enabled. They also cover Apply's ordered steps
 * and how it stops at a box without a number, Cancel and Close, the motor rows' round trip, Enter,
 * a flight replaced while the window is shown, and the user's locale. Each slot gets a new rig
 * through init(); loops that need a clean record or window per case call Fresh() themselves.
 */
#include <cmath>
#include <functional>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include "app/analysis/flight_info_rig.h"
#include "app/app_test_support.h"
#include "core/units.h"
#include "views/analysis/motors_grid.h"

namespace kavro::test {

namespace {

// Builds the record's line lists from literals, for comparing descriptions, comments and motor
// rows.
StringList Lines(std::initializer_list<const char*> lines) {
  StringList list;
  for (const char* line : lines)
    list.emplace_back(line);
  return list;
}

// The page that holds a control.
QWidget* PageOf(const TFlightInfoForm& form, const QWidget* control) {
  // Returns the first tab page that contains the control, or nullptr when no page does (the OK,
  // Cancel and Apply buttons sit outside the pages); callers dereference it, so only pass page
  // fields.
  for (int i = 0; i < form.PageControl1->count(); ++i)
    if (form.PageControl1->widget(i)->isAncestorOf(control))
      return form.PageControl1->widget(i);
  return nullptr;
}

} // namespace

class FlightInfoTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FlightInfoRig> rig_;
  TFlightInfoForm& form() { return rig_->form; }
  RocketDB& db() { return rig_->db(); }
  // A new window over a new document; the old one goes first, so that the
  // locale it changed is put back in order.
  void Fresh() {
    // make_unique alone would build the new rig while the old one still holds the C locale, so the
    // new rig would save C as its localeBefore; the old rig's destructor would then restore the
    // user's locale, and the new one would later set C again.
    rig_.reset();
    rig_ = std::make_unique<FlightInfoRig>();
  }

private slots:
  // Every slot starts from an unshown window over an empty document.
  void init() { Fresh(); }
  void cleanup() { rig_.reset(); }

  // Runs without any Show, so every text checked here is the one set when the window is built.
  void IsCreatedWithTheDocumentedPagesTextsAndUnits() {
    QCOMPARE(form().windowTitle(), QStringLiteral("Flight Information"));
    QStringList tabs;
    for (int i = 0; i < form().PageControl1->count(); ++i)
      tabs << form().PageControl1->tabText(i);
    QCOMPARE(tabs, (QStringList{"Rocket", "Launch Site", "Motors", "Motor Analysis", "Comments"}));
    // The Rocket page is the first one shown.
    QCOMPARE(form().PageControl1->currentWidget(), form().RocketPage);

    // The menu is a single item.
    const QList<QAction*> menu = form().menuBar()->actions();
    QCOMPARE(menu.size(), 1);
    QCOMPARE(menu[0]->text(), QStringLiteral("Close"));
    // The Close item is a plain action, not a submenu.
    QVERIFY(menu[0]->menu() == nullptr);

    // Design-time texts, before any showing replaces them.
    const std::pair<QLineEdit*, const char*> edits[] = {
        {form().RocketNameEdit, "Rocket Name"},  {form().RocketLengthEdit, "0.0"},
        {form().RocketDiameterEdit, "0.0"},      {form().RocketWeightEdit, "0.0"},
        {form().LaunchLocationEdit, "Location"}, {form().LaunchDateEdit, "Date"},
        {form().LaunchTempEdit, "75.0"},         {form().RocketWeightEdit2, "0.0"},
        {form().RocketDiameterEdit2, "0.0"},     {form().PropellantMassEdit, "0.0"},
        {form().LaunchTempEdit2, "75.0"},        {form().LaunchPressureEdit2, "30.22"},
    };
    for (const auto& [edit, text] : edits)
      QCOMPARE(edit->text(), QLatin1String(text));
    QVERIFY(form().RocketDescMemo->toPlainText().isEmpty());
    QVERIFY(form().CommentsMemo->toPlainText().isEmpty());
    QCOMPARE(form().RocketWeightEdit->toolTip(), QStringLiteral("Rocket Weight in lbs."));
    for (QComboBox* box : {form().RocketWeightUnitsBox, form().RocketWeightUnitsBox2,
                           form().PropellantMassUnitsBox}) {
      // Each unit box lists pounds first and kilograms second, and starts on kilograms (index 1);
      // later tests depend on this order when they press Up and Down.
      QCOMPARE(box->count(), 2);
      QCOMPARE(box->itemText(0), QStringLiteral("lbs."));
      QCOMPARE(box->itemText(1), QStringLiteral("kg"));
      QCOMPARE(box->currentIndex(), 1);
    }

    // Every caption leads to its field, on the field's page.
    struct Caption {
      const char* text;
      QWidget* field;
    };
    const Caption captions[] = {
        {"Name:", form().RocketNameEdit},         {"Length:", form().RocketLengthEdit},
        {"Dia:", form().RocketDiameterEdit},      {"Weight:", form().RocketWeightEdit},
        {"Desc:", form().RocketDescMemo},         {"Location:", form().LaunchLocationEdit},
        {"Date:", form().LaunchDateEdit},         {"Temp:", form().LaunchTempEdit},
        {"Mass", form().RocketWeightEdit2},       {"Diameter", form().RocketDiameterEdit2},
        {"Mass", form().PropellantMassEdit},      {"Temp", form().LaunchTempEdit2},
        {"Pressure", form().LaunchPressureEdit2},
    };
    // Texts alone do not identify a caption ("Mass" appears twice), so a label counts only if its
    // buddy is that exact field and it is on the field's page.
    for (const Caption& caption : captions) {
      bool found = false;
      for (const QLabel* label : PageOf(form(), caption.field)->findChildren<QLabel*>())
        found = found ||
                (label->text() == QLatin1String(caption.text) && label->buddy() == caption.field);
      QVERIFY2(found, caption.text);
    }

    // Unit labels and notes, page by page.
    auto texts = [](const QWidget* page) {
      QStringList found;
      for (const QLabel* label : page->findChildren<QLabel*>())
        if (!label->buddy())
          found << label->text();
      return found;
    };
    QCOMPARE(texts(form().RocketPage), (QStringList{"in.", "in.", "(on pad, rocket + motor)"}));
    QCOMPARE(texts(form().LaunchSitePage), QStringList{QStringLiteral("\u00B0F")});
    QCOMPARE(texts(form().MotorAnalysisPage),
             (QStringList{"All of this data is necessary for CD and motor analysis.",
                          "(on pad, rocket + motor)", "in.", QStringLiteral("\u00B0F"), "in. Hg"}));
    QStringList groups;
    for (const QGroupBox* group : form().MotorAnalysisPage->findChildren<QGroupBox*>())
      groups << group->title();
    QCOMPARE(groups, (QStringList{"Rocket", "Propellant", "Launch Site"}));

    QCOMPARE(form().OKButton->text(), QStringLiteral("OK"));
    // Being the default button is what lets Enter in a box press OK (see EnterPressesOk).
    QVERIFY(form().OKButton->isDefault());
    QCOMPARE(form().CancelButton->text(), QStringLiteral("Cancel"));
    QCOMPARE(form().ApplyButton->text(), QStringLiteral("Apply"));
  }

  // Checked before any showing, so the widths are the built-in starting ones, not any from a
  // settings file.
  void TheMotorTableHasAHeaderRowOverFourteenRowsInTheInitialWidths() {
    MotorsGrid& grid = *form().MotorsStringGrid;
    QCOMPARE(grid.HeaderRow(), (QStringList{"#", "Length", "Weight", "Dia", "Case", "ProType",
                                            "ProWgt", "#Grains", "Grain Cfg", "Notes"}));
    QCOMPARE(grid.rowCount(), 14);
    QCOMPARE(grid.columnCount(), 10);
    // The starting widths, each widened where its title would be cut.
    const MotorsGrid::ColumnWidths starting{18, 46, 48, 34, 57, 54, 62, 60, 57, 152};
    // A width stays at its starting value unless the header's size hint for the title is larger;
    // for example, column 3 starts at 34 and becomes the hint if "Dia" needs more.
    for (int column = 0; column < grid.columnCount(); ++column)
      QCOMPARE(grid.columnWidth(column),
               std::max(starting[column], grid.horizontalHeader()->sectionSizeHint(column)));
    // The Notes column's 152 is wide enough for its title, so it is not widened.
    QVERIFY(grid.columnWidth(9) == 152);
  }

  // Each showing fills every control from the record in its format, and
  // leaves Apply disabled although the filling changed every box.
  void ShowingFillsEveryControlInItsFormat() {
    RocketDB& record = db();
    record.RocketName = "Falcon \xC3\xA9";
    // Lengths show with three decimals: 12.3456 becomes "12.346".
    record.RocketLength = 12.3456f;
    record.RocketDiameter = 2.6f;
    // Unit 0 is pounds, so the weight shows as 1.5 kg × 2.204 = "3.306" in both weight boxes.
    record.WeightUnits = 0;
    record.RocketWeight = 1.5f;
    record.RocketDescription = Lines({"two stages", "red fins"});
    record.LaunchLocation = "North Field";
    record.LaunchDate = "June 3rd";
    record.LaunchTemperature = 68.125f; // a tie: printf rounds it to even
    record.MotorRows[1] = Lines({"1", "38", "2", "3", "4", "5", "6", "7", "8", "9"});
    // A short row is padded to ten empty cells when shown.
    record.MotorRows[2] = Lines({"2", "54", "x"});
    // A row with twelve entries shows only the first ten, one per column.
    record.MotorRows[14] = Lines({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"});
    // Unit 1 is kilograms, so 0.1234 shows unconverted with three decimals, as "0.123".
    record.PropellantUnits = 1;
    record.PropellantMass = 0.1234f;
    record.LaunchPressure = 29.921f;
    record.Comments = Lines({"windy"});
    rig_->Show();

    const std::pair<QLineEdit*, const char*> expected[] = {
        {form().RocketNameEdit, "Falcon \xC3\xA9"}, {form().RocketLengthEdit, "12.346"},
        {form().RocketDiameterEdit, "2.600"},       {form().RocketDiameterEdit2, "2.600"},
        {form().RocketWeightEdit, "3.306"},         {form().RocketWeightEdit2, "3.306"},
        {form().LaunchLocationEdit, "North Field"}, {form().LaunchDateEdit, "June 3rd"},
        {form().LaunchTempEdit, "68.12"},           {form().LaunchTempEdit2, "68.12"},
        {form().PropellantMassEdit, "0.123"},       {form().LaunchPressureEdit2, "29.921"},
    };
    for (const auto& [edit, text] : expected)
      QCOMPARE(edit->text(), QString::fromUtf8(text));
    QCOMPARE(form().RocketWeightUnitsBox->currentIndex(), 0);
    QCOMPARE(form().RocketWeightUnitsBox2->currentIndex(), 0);
    QCOMPARE(form().PropellantMassUnitsBox->currentIndex(), 1);
    QCOMPARE(form().RocketDescMemo->toPlainText(), QStringLiteral("two stages\nred fins"));
    QCOMPARE(form().CommentsMemo->toPlainText(), QStringLiteral("windy"));

    const MotorsGrid& grid = *form().MotorsStringGrid;
    QCOMPARE(grid.RowCells(1), (QStringList{"1", "38", "2", "3", "4", "5", "6", "7", "8", "9"}));
    QCOMPARE(grid.RowCells(2), (QStringList{"2", "54", "x", "", "", "", "", "", "", ""}));
    // Row 3 has no entry in the record, so all ten of its cells are empty.
    QCOMPARE(grid.RowCells(3), QStringList(10, QString()));
    QCOMPARE(grid.RowCells(14), (QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}));
    // Filling the boxes by program changes their text but must not count as a user edit.
    QVERIFY(!form().ApplyButton->isEnabled());
  }

  // The mass boxes show pounds as the stored kilograms times 2.204, for
  // either unit field, and kilograms as they are.
  void MassesShowInTheirUnit() {
    struct Case {
      float kilograms;
      int unit;
      const char* shown;
    };
    // 4.537205 × 2.204 ≈ 9.99999982, which shows as "10.000" in pounds; −1 kg becomes "−2.204";
    // 0.0625 kg is a tie at three decimals.
    const Case cases[] = {
        {4.537205f, 0, "10.000"}, {4.537205f, 1, "4.537"}, {0, 0, "0.000"},
        {-1.0f, 0, "-2.204"},     {0.0625f, 1, "0.062"}, // a tie, rounded to even
    };
    for (const Case& c : cases) {
      db().RocketWeight = c.kilograms;
      db().WeightUnits = c.unit;
      db().PropellantMass = c.kilograms;
      db().PropellantUnits = c.unit;
      // Each case sets both mass fields and both unit fields before the showing, so the two weight
      // boxes and the propellant box all read the same number.
      rig_->Show();
      QCOMPARE(form().RocketWeightEdit->text(), QLatin1String(c.shown));
      QCOMPARE(form().RocketWeightEdit2->text(), QLatin1String(c.shown));
      QCOMPARE(form().PropellantMassEdit->text(), QLatin1String(c.shown));
      // Hidden again so that the next Show refills the boxes from the changed record.
      form().hide();
    }
  }

  // Typing 10 under "lbs." stores 10 x 0.4537205 kg, which shows as 10.000
  // again; the same for the propellant and for the mirrored weight box.
  void PoundsAreStoredAsKilogramsAndShowAgain() {
    struct Case {
      const char* name;
      std::function<QLineEdit*(TFlightInfoForm&)> edit;
      std::function<QComboBox*(TFlightInfoForm&)> unit;
      std::function<float(const RocketDB&)> stored;
      std::function<int32_t(const RocketDB&)> storedUnit;
      int unitIndex;
      const char* typed;
      float kilograms;
      const char* shownAgain;
    };
    auto weight = [](const RocketDB& r) { return r.RocketWeight; };
    auto weightUnit = [](const RocketDB& r) { return r.WeightUnits; };
    auto propellant = [](const RocketDB& r) { return r.PropellantMass; };
    auto propellantUnit = [](const RocketDB& r) { return r.PropellantUnits; };
    const Case cases[] = {
        {"weight in lbs.", [](TFlightInfoForm& f) { return f.RocketWeightEdit; },
         [](TFlightInfoForm& f) { return f.RocketWeightUnitsBox; }, weight, weightUnit, 0, "10",
         PoundsToKilograms(10), "10.000"},
        {"weight in lbs. on the analysis page",
         [](TFlightInfoForm& f) { return f.RocketWeightEdit2; },
         [](TFlightInfoForm& f) { return f.RocketWeightUnitsBox2; }, weight, weightUnit, 0, "10",
         PoundsToKilograms(10), "10.000"},
        {"weight in kg", [](TFlightInfoForm& f) { return f.RocketWeightEdit; },
         [](TFlightInfoForm& f) { return f.RocketWeightUnitsBox; }, weight, weightUnit, 1, "2.5",
         2.5f, "2.500"},
        {"propellant in lbs.", [](TFlightInfoForm& f) { return f.PropellantMassEdit; },
         [](TFlightInfoForm& f) { return f.PropellantMassUnitsBox; }, propellant, propellantUnit, 0,
         "0.25", PoundsToKilograms(0.25), "0.250"},
        {"propellant in kg", [](TFlightInfoForm& f) { return f.PropellantMassEdit; },
         [](TFlightInfoForm& f) { return f.PropellantMassUnitsBox; }, propellant, propellantUnit, 1,
         "0.113", 0.113f, "0.113"},
    };
    for (const Case& c : cases) {
      // A new rig for each case, so the record and the unit boxes start from their defaults.
      Fresh();
      rig_->Show();
      // The unit is chosen before typing, because Apply reads the number in whichever unit is
      // selected when it runs.
      c.unit(form())->setCurrentIndex(c.unitIndex);
      Type(c.edit(form()), QLatin1String(c.typed));
      form().ApplyButtonClick();
      // An empty dialog log shows the typed text was accepted as a number.
      QVERIFY2(rig_->dialogs.calls.empty(), c.name);
      // Compared with == rather than QCOMPARE's fuzzy float comparison, so the stored value must
      // be exactly the float PoundsToKilograms gives.
      QVERIFY2(c.stored(db()) == c.kilograms, c.name);
      QCOMPARE(c.storedUnit(db()), c.unitIndex);
      form().hide();
      // The new showing converts back: 10 lb is stored as 4.537205 kg, and 4.537205 × 2.204 shows
      // as "10.000".
      rig_->Show();
      QCOMPARE(c.edit(form())->text(), QLatin1String(c.shownAgain));
    }
    // The float product, not the exact factor.
    QVERIFY(std::fabs(PoundsToKilograms(10) - 4.537205f) < 1e-6f);
  }

  // The number shown is read in whichever unit is selected when it is
  // applied: 2.000 under "kg" switched to "lbs." is 2 pounds.
  void SwitchingTheUnitDoesNotConvertTheNumber() {
    // Two kilograms, shown as "2.000" under kg.
    db().RocketWeight = 2;
    db().WeightUnits = 1;
    db().PropellantMass = 2;
    db().PropellantUnits = 1;
    rig_->Show();
    QCOMPARE(form().RocketWeightEdit->text(), QStringLiteral("2.000"));
    QTest::keyClick(form().RocketWeightUnitsBox2, Qt::Key_Up);
    QTest::keyClick(form().PropellantMassUnitsBox, Qt::Key_Up);
    QCOMPARE(form().RocketWeightUnitsBox->currentIndex(), 0);
    QCOMPARE(form().RocketWeightEdit->text(), QStringLiteral("2.000"));
    QCOMPARE(form().PropellantMassEdit->text(), QStringLiteral("2.000"));
    form().OKButtonClick();
    QVERIFY(!form().isVisible());
    // The unchanged "2.000" is now read as pounds: 2 × kKilogramsPerPound, rounded to float, which
    // is also what PoundsToKilograms(2) gives.
    QCOMPARE(db().RocketWeight, PoundsToKilograms(2.0));
    QCOMPARE(db().RocketWeight, static_cast<float>(2.0 * kKilogramsPerPound));
    QCOMPARE(db().PropellantMass, PoundsToKilograms(2.0));
    QCOMPARE(db().WeightUnits, 0);
    QCOMPARE(db().PropellantUnits, 0);
  }

  // The two boxes of a pair show the same thing, whichever one is typed in.
  void MirroredPairsFollowEachOtherBothWays() {
    rig_->Show();
    const std::pair<QLineEdit*, QLineEdit*> pairs[] = {
        {form().RocketWeightEdit, form().RocketWeightEdit2},
        {form().RocketWeightEdit2, form().RocketWeightEdit},
        {form().RocketDiameterEdit, form().RocketDiameterEdit2},
        {form().RocketDiameterEdit2, form().RocketDiameterEdit},
        {form().LaunchTempEdit, form().LaunchTempEdit2},
        {form().LaunchTempEdit2, form().LaunchTempEdit},
    };
    // FormShow before each pair resets both boxes and Apply, so each direction is tested from the
    // same start.
    for (const auto& [typedInto, partner] : pairs) {
      form().FormShow();
      Type(typedInto, QStringLiteral("12.5"));
      QCOMPARE(partner->text(), QStringLiteral("12.5"));
      QTest::keyClick(typedInto, Qt::Key_Backspace);
      QCOMPARE(partner->text(), QStringLiteral("12."));
      QVERIFY(form().ApplyButton->isEnabled());
    }
    const std::pair<QComboBox*, QComboBox*> units[] = {
        {form().RocketWeightUnitsBox, form().RocketWeightUnitsBox2},
        {form().RocketWeightUnitsBox2, form().RocketWeightUnitsBox},
    };
    for (const auto& [chosen, partner] : units) {
      form().FormShow();
      // Up goes from kg to lbs. and Down goes back, and the partner's index follows both times.
      QTest::keyClick(chosen, Qt::Key_Up);
      QCOMPARE(partner->currentIndex(), 0);
      QVERIFY(form().ApplyButton->isEnabled());
      QTest::keyClick(chosen, Qt::Key_Down);
      QCOMPARE(partner->currentIndex(), 1);
    }
    // The propellant's unit has no partner.
    QTest::keyClick(form().PropellantMassUnitsBox, Qt::Key_Up);
    // The weight boxes are still on kg from the Down presses at the end of the loop, so they are
    // unaffected by the propellant unit.
    QCOMPARE(form().RocketWeightUnitsBox->currentIndex(), 1);
    QCOMPARE(form().RocketWeightUnitsBox2->currentIndex(), 1);
  }

  void EveryEditEnablesApply() {
    rig_->Show();
    struct Case {
      const char* name;
      std::function<void(TFlightInfoForm&)> edit;
    };
    const Case cases[] = {
        {"name", [](TFlightInfoForm& f) { QTest::keyClicks(f.RocketNameEdit, "x"); }},
        {"length", [](TFlightInfoForm& f) { QTest::keyClicks(f.RocketLengthEdit, "1"); }},
        {"location", [](TFlightInfoForm& f) { QTest::keyClicks(f.LaunchLocationEdit, "x"); }},
        {"date", [](TFlightInfoForm& f) { QTest::keyClicks(f.LaunchDateEdit, "x"); }},
        {"propellant", [](TFlightInfoForm& f) { QTest::keyClicks(f.PropellantMassEdit, "1"); }},
        {"pressure", [](TFlightInfoForm& f) { QTest::keyClicks(f.LaunchPressureEdit2, "1"); }},
        {"description", [](TFlightInfoForm& f) { QTest::keyClicks(f.RocketDescMemo, "x"); }},
        {"comments", [](TFlightInfoForm& f) { QTest::keyClicks(f.CommentsMemo, "x"); }},
        {"propellant unit",
         [](TFlightInfoForm& f) { QTest::keyClick(f.PropellantMassUnitsBox, Qt::Key_Up); }},
        {"weight unit",
         [](TFlightInfoForm& f) { QTest::keyClick(f.RocketWeightUnitsBox, Qt::Key_Up); }},
        {"diameter", [](TFlightInfoForm& f) { QTest::keyClicks(f.RocketDiameterEdit2, "1"); }},
        {"motor cell", [](TFlightInfoForm& f) { f.MotorsStringGrid->SetCell(4, 7, "PVC"); }},
    };
    // FormShow disables Apply again, so each case proves that its own edit enables it.
    for (const Case& c : cases) {
      form().FormShow();
      QVERIFY2(!form().ApplyButton->isEnabled(), c.name);
      c.edit(form());
      QVERIFY2(form().ApplyButton->isEnabled(), c.name);
    }
  }

  // Clicking into the motor table, without typing, enables Apply.
  void TheMotorTableEnablesApplyWhenItTakesTheFocus() {
    QVERIFY(rig_->ShowActive());
    form().PageControl1->setCurrentWidget(form().MotorsPage);
    // The focus is moved away first, so that the click is what moves the focus into the table.
    form().CancelButton->setFocus();
    QVERIFY(!form().ApplyButton->isEnabled());
    MotorsGrid& grid = *form().MotorsStringGrid;
    const QRect cell = grid.visualItemRect(grid.item(2, 3));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(grid.hasFocus());
    QVERIFY(form().ApplyButton->isEnabled());
    QCOMPARE(grid.RowCells(3), QStringList(10, QString()));

    // And reached by the keyboard.
    form().FormShow();
    form().CancelButton->setFocus();
    // The table comes just before OK in the tab order, so two Shift+Tab presses from Cancel reach
    // it.
    QTest::keyClick(form().CancelButton, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(form().OKButton, Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(grid.hasFocus());
    QVERIFY(form().ApplyButton->isEnabled());
  }

  // Cancel and Close store nothing; the next showing reloads every control.
  void CancelAndCloseKeepTheRecordAndTheNextShowingReloads() {
    const std::pair<const char*, std::function<void(TFlightInfoForm&)>> closers[] = {
        {"Cancel", [](TFlightInfoForm& f) { QTest::mouseClick(f.CancelButton, Qt::LeftButton); }},
        {"Close", [](TFlightInfoForm& f) { f.Close1->trigger(); }},
    };
    for (const auto& [name, close] : closers) {
      db().RocketName = "Stored";
      db().RocketWeight = 1.25f;
      db().MotorRows[5] = Lines({"kept"});
      // The spy is made before showing, so any announcement from showing or closing would also be
      // counted.
      QSignalSpy announced(&rig_->document, &FlightDocument::analysisChanged);
      rig_->Show();
      Type(form().RocketNameEdit, QStringLiteral("Edited"));
      Type(form().RocketWeightEdit2, QStringLiteral("9"));
      // Column 0 of record row 5, the cell that holds "kept".
      form().MotorsStringGrid->SetCell(0, 5, QStringLiteral("edited"));
      close(form());
      QVERIFY2(!form().isVisible(), name);
      QCOMPARE(db().RocketName, std::string("Stored"));
      QCOMPARE(db().RocketWeight, 1.25f);
      QCOMPARE(db().MotorRows[5], Lines({"kept"}));
      QCOMPARE(announced.count(), 0);
      rig_->Show();
      QCOMPARE(form().RocketNameEdit->text(), QStringLiteral("Stored"));
      // The edit to 9 is dropped; 1.25 comes back with three decimals.
      QCOMPARE(form().RocketWeightEdit->text(), QStringLiteral("1.250"));
      QCOMPARE(form().MotorsStringGrid->Cell(0, 5), QStringLiteral("kept"));
      QVERIFY(!form().ApplyButton->isEnabled());
      form().hide();
    }
  }

  // A box that holds no number stops Apply at its step: the steps before it
  // are stored, the later ones are not, Apply stays enabled, nothing is
  // analysed or announced, and OK keeps the window open on the field.
  void ANonNumberStopsApplyAtItsStep() {
    // What each step stores, in Apply's order.
    const std::pair<const char*, std::function<bool(const RocketDB&)>> steps[] = {
        {"name", [](const RocketDB& r) { return r.RocketName == "Falcon"; }},
        {"length", [](const RocketDB& r) { return r.RocketLength == 40.0f; }},
        {"diameter", [](const RocketDB& r) { return r.RocketDiameter == 2.5f; }},
        {"weight unit", [](const RocketDB& r) { return r.WeightUnits == 0; }},
        {"weight", [](const RocketDB& r) { return r.RocketWeight == PoundsToKilograms(3); }},
        {"description", [](const RocketDB& r) { return r.RocketDescription == Lines({"blue"}); }},
        {"location", [](const RocketDB& r) { return r.LaunchLocation == "Field"; }},
        {"date", [](const RocketDB& r) { return r.LaunchDate == "May"; }},
        {"temperature", [](const RocketDB& r) { return r.LaunchTemperature == 68.0f; }},
        {"motors", [](const RocketDB& r) { return r.MotorRows[1].size() == 10; }},
        {"propellant unit", [](const RocketDB& r) { return r.PropellantUnits == 0; }},
        {"propellant", [](const RocketDB& r) { return r.PropellantMass == PoundsToKilograms(1); }},
        {"pressure", [](const RocketDB& r) { return r.LaunchPressure == 29.5f; }},
        {"comments", [](const RocketDB& r) { return r.Comments == Lines({"ok"}); }},
    };
    // A number typed into one box of a pair is read from the other.
    struct Case {
      std::function<QLineEdit*(TFlightInfoForm&)> typedInto;
      std::function<QLineEdit*(TFlightInfoForm&)> readFrom;
      const char* field;
      const char* typed;
      // How many steps, counted from the start of steps, are stored before the bad box stops
      // Apply.
      int storedSteps;
    };
    auto length = [](TFlightInfoForm& f) { return f.RocketLengthEdit; };
    auto diameter = [](TFlightInfoForm& f) { return f.RocketDiameterEdit; };
    auto weight = [](TFlightInfoForm& f) { return f.RocketWeightEdit; };
    auto temperature = [](TFlightInfoForm& f) { return f.LaunchTempEdit; };
    auto propellant = [](TFlightInfoForm& f) { return f.PropellantMassEdit; };
    auto pressure = [](TFlightInfoForm& f) { return f.LaunchPressureEdit2; };
    // Each case and where it stops: "abc" stops at length, after 1 step; an empty diameter typed
    // into the analysis page's box is read from the Rocket page's box, after 2; "1,5" has no
    // decimal comma in the C locale, after 4, since the weight unit is stored before the weight;
    // "75F" stops at temperature, after 8; "nan" stops at propellant, after 11, since motors and
    // propellant unit come first; "1e39" is beyond float range, after 12.
    const Case cases[] = {
        {length, length, "Rocket Length", "abc", 1},
        {[](TFlightInfoForm& f) { return f.RocketDiameterEdit2; }, diameter, "Rocket Diameter", "",
         2},
        {weight, weight, "Rocket Weight", "1,5", 4},
        {[](TFlightInfoForm& f) { return f.LaunchTempEdit2; }, temperature, "Launch Temperature",
         "75F", 8},
        {propellant, propellant, "Propellant Mass", "nan", 11},
        {pressure, pressure, "Launch Pressure", "1e39", 12},
    };
    for (const Case& c : cases) {
      Fresh();
      // A marker that only an analysis would change.
      db().MotorDesignation = "untouched";
      QSignalSpy announced(&rig_->document, &FlightDocument::analysisChanged);
      rig_->Show();
      // Every box gets a valid value, so each step's predicate can tell whether it ran.
      Type(form().RocketNameEdit, QStringLiteral("Falcon"));
      Type(form().RocketLengthEdit, QStringLiteral("40"));
      Type(form().RocketDiameterEdit, QStringLiteral("2.5"));
      form().RocketWeightUnitsBox->setCurrentIndex(0);
      Type(form().RocketWeightEdit, QStringLiteral("3"));
      Type(form().RocketDescMemo, QStringLiteral("blue"));
      Type(form().LaunchLocationEdit, QStringLiteral("Field"));
      Type(form().LaunchDateEdit, QStringLiteral("May"));
      Type(form().LaunchTempEdit, QStringLiteral("68"));
      form().PropellantMassUnitsBox->setCurrentIndex(0);
      Type(form().PropellantMassEdit, QStringLiteral("1"));
      Type(form().LaunchPressureEdit2, QStringLiteral("29.5"));
      Type(form().CommentsMemo, QStringLiteral("ok"));
      // The bad text replaces the valid value typed above; for a mirrored pair it also overwrites
      // the box it is read from.
      Type(c.typedInto(form()), QLatin1String(c.typed));
      QLineEdit* bad = c.readFrom(form());
      // Starting on another page shows that the error switches to the bad field's page.
      form().PageControl1->setCurrentWidget(form().CommentsPage);

      form().OKButtonClick();
      QVERIFY2(form().isVisible(), c.field);
      // Exactly one error message, naming the field's title and quoting the typed text.
      QCOMPARE(rig_->dialogs.MessageLines(),
               QStringList{QStringLiteral("Kavro Data Analyzer: %1: '%2' is not a valid floating "
                                          "point value")
                               .arg(QLatin1String(c.field), QLatin1String(c.typed))});
      QCOMPARE(rig_->dialogs.calls[0].icon, MessageIcon::Error);
      // For the weight case (4 steps), name, length, diameter and weight unit must hold and every
      // later step must not.
      for (int step = 0; step < static_cast<int>(std::size(steps)); ++step)
        QVERIFY2(steps[step].second(db()) == (step < c.storedSteps),
                 qPrintable(QStringLiteral("%1 at %2")
                                .arg(QLatin1String(steps[step].first), QLatin1String(c.field))));
      QVERIFY(form().ApplyButton->isEnabled());
      QCOMPARE(db().MotorDesignation, std::string("untouched"));
      QCOMPARE(announced.count(), 0);
      // The user is taken to the field.
      QCOMPARE(form().PageControl1->currentWidget(), PageOf(form(), bad));
      QCOMPARE(form().focusWidget(), bad);
    }
  }

  // A complete Apply stores every step, disables Apply, analyses the flight
  // and announces it, whether the analysis succeeds or is refused.
  void ApplyAnalysesTheFlightAndAnnouncesIt() {
    struct Case {
      const char* pressure;
      bool analysed;
    };
    // A pressure of 0 makes the analysis refuse, yet Apply still stores, disables itself and
    // announces once.
    for (const Case& c : {Case{"29.5", true}, Case{"0", false}}) {
      Fresh();
      // A generated flight with rocket data, not yet analysed, so TotalImpulse starts at 0.
      rig_->document.Replace(GeneratedFlightWithRocketData(5), FlightOrigin::File, "f.kdf");
      QSignalSpy announced(&rig_->document, &FlightDocument::analysisChanged);
      rig_->Show();
      QCOMPARE(db().TotalImpulse, 0.0f);
      Type(form().LaunchPressureEdit2, QLatin1String(c.pressure));
      form().ApplyButtonClick();
      QVERIFY(rig_->dialogs.calls.empty());
      QVERIFY(!form().ApplyButton->isEnabled());
      QCOMPARE(announced.count(), 1);
      // The motor designation and total impulse are filled only when the analysis succeeds.
      QCOMPARE(db().TotalImpulse > 0, c.analysed);
      QCOMPARE(!db().MotorDesignation.empty(), c.analysed);
    }
    // OK with nothing changed stores and announces nothing.
    form().hide();
    QSignalSpy announced(&rig_->document, &FlightDocument::analysisChanged);
    rig_->Show();
    // The record changes after the showing; OK with Apply disabled must not write the shown values
    // back over it.
    db().RocketName = "changed meanwhile";
    form().OKButtonClick();
    QVERIFY(!form().isVisible());
    QCOMPARE(db().RocketName, std::string("changed meanwhile"));
    QCOMPARE(announced.count(), 0);
  }

  // Every row goes to its entry as exactly ten lines and comes back; entry
  // 0 is never used.
  void MotorRowsRoundTrip() {
    rig_->Show();
    MotorsGrid& grid = *form().MotorsStringGrid;
    // Fills the cells where (row + column) % 3 != 0; for example, row 1 column 2 stays empty.
    // SetCell takes the column, then the 1-based record row.
    for (int row = 1; row <= 14; ++row)
      for (int column = 0; column < 10; ++column)
        if ((row + column) % 3 != 0)
          grid.SetCell(column, row, QStringLiteral("r%1c%2").arg(row).arg(column));
    // A comma inside a cell must come back as one line, not split into two.
    grid.SetCell(9, 14, QStringLiteral("long note, with a comma"));
    form().ApplyButtonClick();
    // Record rows run from 1 to 14, so entry 0 stays empty.
    QVERIFY(db().MotorRows[0].empty());
    for (int row = 1; row <= 14; ++row) {
      // Ten lines even when the cells at the end of a row are empty.
      QCOMPARE(db().MotorRows[row].size(), size_t(10));
      for (int column = 0; column < 10; ++column) {
        const std::string expected = row == 14 && column == 9 ? "long note, with a comma"
                                     : (row + column) % 3 != 0
                                         ? "r" + std::to_string(row) + "c" + std::to_string(column)
                                         : "";
        QCOMPARE(db().MotorRows[row][column], expected);
      }
    }
    // Blank lines at the end of the memos are not lines; blank ones
    // between are.
    Type(form().CommentsMemo, QStringLiteral("a"));
    QTest::keyClick(form().CommentsMemo, Qt::Key_Return);
    QTest::keyClick(form().CommentsMemo, Qt::Key_Return);
    QTest::keyClicks(form().CommentsMemo, QStringLiteral("b"));
    QTest::keyClick(form().CommentsMemo, Qt::Key_Return);
    form().ApplyButtonClick();
    QCOMPARE(db().Comments, Lines({"a", "", "b"}));

    form().hide();
    // A cell changed while the window is hidden must be overwritten by the next showing.
    grid.SetCell(0, 1, QStringLiteral("stale"));
    rig_->Show();
    for (int row = 1; row <= 14; ++row)
      for (int column = 0; column < 10; ++column)
        QCOMPARE(grid.Cell(column, row), QString::fromStdString(db().MotorRows[row][column]));
    // The memo is rebuilt from the three lines joined by newlines, with no trailing one.
    QCOMPARE(form().CommentsMemo->toPlainText(), QStringLiteral("a\n\nb"));
  }

  // Enter in a box or a unit box presses OK.
  void EnterPressesOk() {
    for (const char* where : {"box", "unit box"}) {
      rig_->Show();
      // The name typed is the case's label, so the stored name shows which Enter path pressed OK.
      Type(form().RocketNameEdit, QLatin1String(where));
      if (QLatin1String(where) == QLatin1String("box")) {
        QTest::keyClick(form().RocketNameEdit, Qt::Key_Return);
      } else {
        // The window must be active for setFocus to give the unit box the keyboard focus that
        // Return is sent to.
        QVERIFY(rig_->ShowActive());
        form().PropellantMassUnitsBox->setFocus();
        QTest::keyClick(form().PropellantMassUnitsBox, Qt::Key_Return);
      }
      // Both paths close the window and store the name, as OK does.
      QVERIFY2(!form().isVisible(), where);
      QCOMPARE(db().RocketName, std::string(where));
    }
  }

  // A flight that arrives while the window is open is the one it shows.
  void AFlightArrivingWhileShownIsLoaded() {
    rig_->Show();
    Type(form().RocketNameEdit, QStringLiteral("unapplied"));
    // Replacing the flight while the window is shown refills it from the new record and drops the
    // unapplied name.
    rig_->document.Replace(GeneratedFlightWithRocketData(2), FlightOrigin::Download, QString());
    // "Demo" and a 2.600 diameter come from the generated flight's rocket data.
    QCOMPARE(form().RocketNameEdit->text(), QStringLiteral("Demo"));
    QCOMPARE(form().RocketDiameterEdit2->text(), QStringLiteral("2.600"));
    QVERIFY(!form().ApplyButton->isEnabled());
  }

  // The user's own locale, both ways.
  void NumbersFollowTheUsersLocale() {
    // Set after the rig was built; the rig's destructor restores the locale it saved, so the
    // German default does not carry into later tests.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    db().RocketWeight = 1.5f;
    db().LaunchTemperature = -4.5f;
    rig_->Show();
    // A comma as decimal separator, with three decimals for weight and two for temperature.
    QCOMPARE(form().RocketWeightEdit->text(), QStringLiteral("1,500"));
    QCOMPARE(form().LaunchTempEdit->text(), QStringLiteral("-4,50"));
    Type(form().RocketWeightEdit, QStringLiteral("2,5"));
    form().ApplyButtonClick();
    QCOMPARE(db().RocketWeight, 2.5f);
    // A point is no decimal separator there, nor a group separator here.
    Type(form().RocketWeightEdit, QStringLiteral("2.5"));
    form().ApplyButtonClick();
    QCOMPARE(db().RocketWeight, 2.5f);
    // The single message is the rejection of "2.5"; the weight still equals 2.5 only because the
    // previous Apply stored it.
    QCOMPARE(rig_->dialogs.Messages().size(), size_t(1));
  }
};

KAVRO_APP_TEST(FlightInfoTest);

} // namespace kavro::test

#include "flight_info_test.moc"
