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
    const RocketDB* given = record.get();
    document.Replace(std::move(record), FlightOrigin::File, QStringLiteral("/f/one.kdf"));
    QCOMPARE(&document.record(), given);
    QVERIFY(document.HasFlight());
    QCOMPARE(document.Origin(), FlightOrigin::File);
    QCOMPARE(replaced.count(), 1);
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

  void ANameIsAnnouncedOnlyWhenItChanges() {
    FlightDocument document;
    QSignalSpy renamed(&document, &FlightDocument::fileNameChanged);
    document.SetFileName(QString());
    QCOMPARE(renamed.count(), 0);
    document.SetFileName(QStringLiteral("a.kdf"));
    document.SetFileName(QStringLiteral("a.kdf"));
    document.SetFileName(QString());
    QCOMPARE(renamed.count(), 2);
  }
};

KAVRO_APP_TEST(FlightDocumentTest);

} // namespace kavro::test

#include "flight_document_test.moc"
