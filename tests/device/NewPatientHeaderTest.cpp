// A new patient's file carries only what the user typed and what the device or card says:
// every road into a new file, after every road out of the one before, over the device room's
// parts without a main window (DownloadOnStub.h); one road through the main window as the user
// takes it.
#include "DeviceWindowFixture.h"
#include "DownloadOnStub.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "LogFixtures.h"
#include "data/PatientPage.h"
#include "data/core/LoadedDataSet.h"
#include "data/core/TdfCodec.h"
#include "data_core/CrdFixture.h"
#include "data_core/UsageLogFileFixture.h"
#include "common/NamedChild.h"

using namespace device_test;
using devsim::Fault;
using devsim::FaultKind;
using devsim::Model;
using testing_support::ModalScript;

namespace {

QByteArray bytesOf(const std::vector<uint8_t> &v)
{
    return QByteArray(reinterpret_cast<const char *>(v.data()), qsizetype(v.size()));
}

// Picks the one patient of the database in the name query, then OK.
int pickLefebvre(QDialog &d)
{
    EXPECT_EQ(d.objectName(), "InputQueryCol");
    auto *list = d.findChild<QComboBox *>("nameList");
    const int index = list ? list->findText(QStringLiteral("Lefebvre"), Qt::MatchStartsWith) : -1;
    EXPECT_GE(index, 0) << (list && list->count() ? list->itemText(0).toStdString() : std::string("no items"));
    if (index < 0)
        return int(QDialog::Rejected);
    list->setCurrentIndex(index);
    emit list->activated(index);
    return press(d, "OkButton");
}

// Every field of Lefebvre's record that a new patient must not receive.
void expectNoneOfLefebvre(const data::PatientHeader &h)
{
    EXPECT_EQ(h.patientName, "Testperson");
    for (const QString &field : {h.firstName, h.socialSecurityNumber, h.birthDate, h.address, h.city, h.phone1, h.age, h.sex,
                                 h.height, h.weight, h.insurance, h.insuranceNumber, h.physician, h.hospital, h.mask, h.notes})
        EXPECT_TRUE(field.isEmpty()) << field.toStdString();
}

// The road out of the data shown before, and the road into a new patient's file.
enum class Out { Cancel, EmptyDevice, Failure, OtherFile };
enum class In { Download, Card };

} // namespace

class NewPatientHeaderTest : public DeviceWindowTest {
protected:
    void TearDown() override
    {
        stubRoom.reset();
        roomPort = nullptr;
        DeviceWindowTest::TearDown();
    }
    // A fresh device room over the stubs, its port the simulated device's once one runs.
    DownloadOnStub &freshRoom()
    {
        stubRoom.reset();
        stubRoom = std::make_unique<DownloadOnStub>(dir.path());
        roomPort = &stubRoom->serialPortName;
        return *stubRoom;
    }

    template <typename Window>
    void writeDatabase(Window &f)
    {
        QList<QByteArray> header{"NO", "1", "PI_LASTNAME", "PI_NAME", "PI_DATE_OF_BIRTH", "PI_ID", "PI_STREET", "PI_CITY",
                                 "PI_PHONE1", "PI_PHONE2", "PI_AGE", "PI_SEX", "PI_HEIGHT", "PI_WEIGHT",
                                 "AI_INSURANCE_COMPANY", "AI_INSURANCE_NUMBER", "AI_EMPLOYER", "AI_PHYSICIAN", "AI_HOSPITAL",
                                 "AI_ADMISSION_NOTE", "MASKTYPE", "X22", "X23", "FOLDER"};
        const QList<QByteArray> row{"0", "Lefebvre.TDF", "Lefebvre", "Hélène", "20528", "2 56 03", "1 rue Haute", "Lyon",
                                    "0478", "", "70", "F", "162", "58", "Mutuelle", "123456", "", "Dr Blanc",
                                    "Hôpital Nord", "", "Nasal", "", "", (dir.path() + "/").toUtf8()};
        QFile db(f.patientDbPath());
        ASSERT_TRUE(db.open(QIODevice::WriteOnly));
        db.write(header.join(';') + "\r\n" + row.join(';') + "\r\n");
    }

    // A card holding the simulated K3's logs.
    QString writeCard()
    {
        const QString folder = dir.filePath("card");
        QDir().mkpath(folder);
        const QByteArray id = QByteArray::fromStdString(sim->withProfile([](auto &p) { return p.idText; }));
        auto write = [&](const char *name, const QByteArray &log) {
            QFile file(QDir(folder).filePath(QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(crd_fixture::crdFile(id, "K3-77", quint32(log.size()), log + QByteArray(64, '\xFF')));
        };
        write("EVENT.CRD", bytesOf(devsim::complianceLogFixture(3)));
        write("DETAIL.CRD", bytesOf(devsim::detailLogFixture(4000, Model::K3)));
        write("BREATH.CRD", QByteArray());
        write("SETTINGS.CRD", QByteArray());
        return folder;
    }

    // A file of another patient, opened and left open.
    template <typename Window>
    void openOtherFile(Window &f)
    {
        using Tag = data::PatientHeaderTag;
        const data::PatientHeader h = usage_log_file::header({{Tag::FirstName, "Hélène"},
                                                              {Tag::SocialSecurityNumber, "2 56 03"},
                                                              {Tag::BirthDate, "20528"}, {Tag::Address, "1 rue Haute"},
                                                              {Tag::City, "Lyon"}, {Tag::Phone1, "0478"}, {Tag::Age, "70"},
                                                              {Tag::Sex, "F"}, {Tag::Height, "162"}, {Tag::Weight, "58"},
                                                              {Tag::Insurance, "Mutuelle"},
                                                              {Tag::InsuranceNumber, "123456"},
                                                              {Tag::Physician, "Dr Blanc"}, {Tag::Hospital, "Hôpital Nord"},
                                                              {Tag::Notes, "Sleeps badly"}, {Tag::PatientName, "Lefebvre"},
                                                              {Tag::Mask, "Nasal"}});
        QList<quint32> words;
        const QByteArray usage = bytesOf(devsim::complianceLogFixture(2));
        for (qsizetype i = 0; i + 4 <= usage.size(); i += 4)
            words << qFromLittleEndian<quint32>(usage.constData() + i);
        const QString path = writeFile(QStringLiteral("Lefebvre.TDF"), usage_log_file::file(h, words));
        ModalScript script;
        EXPECT_EQ(f.ReadTdf(path), 0);
        EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "FirstNameEdit")->text(), "Hélène");
    }

    // The road out on the window, with Lefebvre in its patient database and a K3 on its port,
    // then the road into a new patient's file with the name typed: nothing of Lefebvre's in it.
    template <typename Window>
    void takeRoads(Window &f, Out out, In in)
    {
        writeDatabase(f);
        startDevice(Model::K3, 4000);

        // The road out.
        if (out == Out::OtherFile) {
            openOtherFile(f);
        } else {
            if (out == Out::EmptyDevice)
                sim->withProfile([](auto &p) { p.genericLogs[3].bytes.clear(); });
            if (out == Out::Failure)
                sim->injectFault(qlx::kGetGenericLogData, Fault{FaultKind::Refuse, -1, 1});
            ModalScript script;
            script.then(pickLefebvre);
            if (out == Out::Cancel) {
                script.then([](QDialog &d) { return press(d, "CancelButton"); });
            } else if (out == Out::EmptyDevice) {
                script.then([](QDialog &d) { return press(d, "NoButton"); });
                script.then(expectMessage("Empty"));
            } else {
                script.then([](QDialog &d) {
                    tick(d, "confirmDetailBox");
                    return press(d, "confirmYesButton");
                });
                script.then(expectMessage("A communication error"));
            }
            f.DownloadButClick(&f);
            EXPECT_TRUE(script.allUsed());
            EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "FirstNameEdit")->text(), "");
            startDevice(Model::K3, 4000);
        }

        // The road into a new patient's file, the name typed.
        ModalScript script;
        if (in == In::Download) {
            script.then(typeName("Testperson"));
            script.then([](QDialog &d) {
                tick(d, "confirmDetailBox");
                return press(d, "confirmYesButton");
            });
            script.then(expectMessage(dir.path()));
            script.thenReturn(kNo); // keep the device's logs
            f.DownloadButClick(&f);
        } else {
            f.configState().cardFolder = writeCard();
            script.thenReturn(kOk).then(typeName("Testperson")).then(expectMessage(dir.path()));
            f.OpenFlashCardClick(f.OpenFlashCard());
        }
        EXPECT_TRUE(script.allUsed());
        EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "FirstNameEdit")->text(), "");
        EXPECT_EQ(namedChild<QLineEdit>(*f.Tabpat(), "AdressEdit")->text(), "");
        EXPECT_EQ(namedChild<QPlainTextEdit>(*f.Tabpat(), "NotesMemo")->toPlainText(), "");
        const QStringList files = filesBesideProgram("~*.TDF");
        ASSERT_EQ(files.size(), 1);
        const data::TdfReadResult r = data::readTdfFile(dir.filePath(files.first()), true);
        ASSERT_EQ(r.status, data::TdfStatus::Ok);
        expectNoneOfLefebvre(r.header);
    }

    std::unique_ptr<DownloadOnStub> stubRoom;
};

TEST_F(NewPatientHeaderTest, NoIdentityPassesIntoTheNextNewPatientsFile)
{
    const struct {
        const char *name;
        Out out;
    } outs[] = {{"cancel at the detail question", Out::Cancel},
                {"empty device", Out::EmptyDevice},
                {"failed transfer", Out::Failure},
                {"another file", Out::OtherFile}};
    for (const auto &out : outs) {
        for (const In in : {In::Download, In::Card}) {
            SCOPED_TRACE(std::string(out.name) + (in == In::Download ? " then download" : " then card"));
            for (const QString &old : filesBesideProgram("~*.TDF"))
                QFile::remove(dir.filePath(old));
            takeRoads(freshRoom(), out.out, in);
        }
    }
}

// The user's road: another patient's file open in the main window, then a download from its tool
// bar's button.
TEST_F(NewPatientHeaderTest, NoIdentityPassesFromAnOpenFileIntoADownloadInTheWindow)
{
    takeRoads(mainForm(), Out::OtherFile, In::Download);
}
