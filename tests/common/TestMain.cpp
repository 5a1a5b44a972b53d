// Test entry: the Qt application object and the modal seam that fails on any dialog
// a test did not expect.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef PELORA_TEST_GUI
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>

#include "common/ModalScript.h"
#include "platform/ExecModal.h"

namespace testing_support {

// Gives the window title first, then a message box's own text, then the text of each label at any
// depth that isn't empty, one part to a line. An untitled dialog so starts with an empty line.
QString dialogText(const QDialog &dialog)
{
    QStringList parts{dialog.windowTitle()};
    if (auto *box = qobject_cast<const QMessageBox *>(&dialog))
        parts << box->text();
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        if (!label->text().isEmpty())
            parts << label->text();
    return parts.join(QLatin1Char('\n'));
}

// Records a failure but still answers Rejected, so that the code that opened the dialog goes on
// and the test ends instead of waiting for a person.
static int unexpectedDialog(QDialog &dialog)
{
    ADD_FAILURE() << "unexpected dialog: " << dialogText(dialog).toStdString();
    return QDialog::Rejected;
}

ModalScript::ModalScript()
{
    platform::setModalHandler([this](QDialog &d) { return answer(d); });
}

ModalScript::~ModalScript()
{
    // The handler set by the constructor holds this object, so it must be replaced before the
    // object goes. The default comes back, not an earlier script's handler: scripts do not nest.
    platform::setModalHandler(unexpectedDialog);
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " expected dialog(s) never came";
}

int ModalScript::answer(QDialog &dialog)
{
    // Counted and noted before the check below, so unexpected dialogs are among those seen too.
    ++m_seen;
    m_texts << dialogText(dialog);
    if (m_answers.empty())
        return unexpectedDialog(dialog);
    // Taken off the queue before it runs: an answer that opens a further dialog comes back in here
    // and must find the next answer, not itself.
    DialogAnswer a = std::move(m_answers.front());
    m_answers.pop_front();
    return a(dialog);
}
ModalScript &ModalScript::then(DialogAnswer answer)
{
    m_answers.push_back(std::move(answer));
    return *this;
}

ModalScript &ModalScript::thenReturn(int result)
{
    return then([result](QDialog &) { return result; });
}

} // namespace testing_support
#endif

// With PELORA_SKIP_FAILS set (the full check sets it) a skipped case fails its program: a test
// that skips for want of a server or a program has not shown anything.
static int failOnSkipped(int status)
{
    const char *wanted = std::getenv("PELORA_SKIP_FAILS");
    // Unset, empty and exactly "0" leave the status as it is; any other value, even "no", turns
    // the check on.
    if (!wanted || !*wanted || std::strcmp(wanted, "0") == 0)
        return status;
    const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
    if (unit.skipped_test_count() == 0)
        return status;
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite &suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const ::testing::TestInfo &test = *suite.GetTestInfo(j);
            // Tests left out by a filter did not run and are not named.
            if (test.should_run() && test.result()->Skipped())
                std::fprintf(stderr, "skipped, which fails the full check: %s.%s\n", suite.name(), test.name());
        }
    }
    return 1;
}

int main(int argc, char **argv)
{
    // Set before the application object is made, since Qt picks its platform plugin then; a
    // platform already named in the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
#ifdef PELORA_TEST_GUI
    QApplication app(argc, argv);
    platform::setModalHandler(testing_support::unexpectedDialog);
#else
    QCoreApplication app(argc, argv);
#endif
    return failOnSkipped(RUN_ALL_TESTS());
}
