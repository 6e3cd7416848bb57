/*
 * Checks how FlightDocument swaps in a flight record and which signals it emits. Each test builds
 * its own document and watches flightReplaced, fileNameChanged and arrived, either through
 * QSignalSpy or through lambdas that record what they hear. The tests check how many signals fire
 * and in what order, along with the record, origin and file name the document keeps.
 */
#include <QSignalSpy>
#include <QTest>

#include "app/app_test_support.h"
#include "ui/flight_document.h"

namespace kavro::test {

class FlightDocumentTest : public QObject {
  Q_OBJECT

private slots:
  void ReplaceSwapsTheRecordAndAnnouncesIt() {
    FlightDocument document;
    QVERIFY(!document.HasFlight());
    QCOMPARE(document.Origin(), FlightOrigin::None);
    QSignalSpy replaced(&document, &FlightDocument::flightReplaced);
    QSignalSpy renamed(&document, &FlightDocument::fileNameChanged);

    auto record = std::make_unique<RocketDB>();
    record->DataLoaded = 1;
    record->SamplePeriod = 0.01F;
    // The raw pointer shows that the document keeps the very object it was given, not a copy.
    const RocketDB* given = record.get();
    document.Replace(std::move(record), FlightOrigin::File, QStringLiteral("/f/one.kdf"));
    QCOMPARE(&document.record(), given);
    QVERIFY(document.HasFlight());
    QCOMPARE(document.Origin(), FlightOrigin::File);
    QCOMPARE(replaced.count(), 1);
    // The name goes from empty to "/f/one.kdf", which is one change and so one rename.
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(renamed.at(0).at(0).toString(), QStringLiteral("/f/one.kdf"));

    // An import keeps the name: no rename is announced.
    document.Replace(std::make_unique<RocketDB>(), FlightOrigin::Import, document.FileName());
    QCOMPARE(document.Origin(), FlightOrigin::Import);
    QCOMPARE(replaced.count(), 2);
    QCOMPARE(renamed.count(), 1);

    // Nothing to swap in changes nothing.
    document.Replace(nullptr, FlightOrigin::Download, QString());
    QCOMPARE(replaced.count(), 2);
    QCOMPARE(document.FileName(), QStringLiteral("/f/one.kdf"));
  }

  // An arrival is a Replace under the name of the file opened (none for an
  // import or a download), then one arrived carrying what it was given.
  void ArriveNamesOnlyAnOpenedFileAndAnnouncesTheArrivalLast() {
    FlightDocument document;
    // The lambdas append in the order the signals fire, so the comparison at the end checks both
    // the count and the order.
    QStringList heard;
    QObject::connect(&document, &FlightDocument::flightReplaced,
                     [&heard] { heard << QStringLiteral("replaced"); });
    QObject::connect(
        &document, &FlightDocument::arrived, [&heard, &document](const FlightArrival& arrival) {
          // FileName is read while arrived fires, which shows the name is already set by the time
          // arrived is emitted.
          heard << arrival.path + QStringLiteral(" as ") + document.FileName() +
                       QStringLiteral(", ") + QString::number(arrival.warnings.size()) +
                       QStringLiteral(" warning(s)");
        });
    const std::vector<uint8_t> bytes{1, 2, 3};
    document.Arrive(
        std::make_unique<RocketDB>(),
        {FlightOrigin::File, QStringLiteral("/f/one.kdf"), FlightFormat::Kdf, bytes, true, {}});
    QCOMPARE(document.Origin(), FlightOrigin::File);
    document.Arrive(std::make_unique<RocketDB>(), {FlightOrigin::Import,
                                                   QStringLiteral("/f/old.csv"),
                                                   FlightFormat::OldCsv,
                                                   bytes,
                                                   true,
                                                   {"line 3: bad"}});
    QCOMPARE(document.Origin(), FlightOrigin::Import);
    document.Arrive(nullptr, {FlightOrigin::Download, QString(), FlightFormat::Kdf, {}, false, {}});
    // The import shows an empty name ("as ,") because Arrive clears the name for anything but an
    // opened file. The null download adds nothing to the list.
    QCOMPARE(heard, QStringList({"replaced", "/f/one.kdf as /f/one.kdf, 0 warning(s)", "replaced",
                                 "/f/old.csv as , 1 warning(s)"}));
  }

  void ANameIsAnnouncedOnlyWhenItChanges() {
    FlightDocument document;
    QSignalSpy renamed(&document, &FlightDocument::fileNameChanged);
    // Setting an empty name on a fresh document is no change, so no rename is announced.
    document.SetFileName(QString());
    QCOMPARE(renamed.count(), 0);
    document.SetFileName(QStringLiteral("a.kdf"));
    document.SetFileName(QStringLiteral("a.kdf"));
    document.SetFileName(QString());
    // "a.kdf" counts once, its repeat does not count, and clearing it counts again, which makes 2.
    QCOMPARE(renamed.count(), 2);
  }
};

KAVRO_APP_TEST(FlightDocumentTest);

} // namespace kavro::test

#include "flight_document_test.moc"
