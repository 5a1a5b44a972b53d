// Test entry: the Qt application object and the modal seam that fails on any dialog
// a test did not expect.
#include <gtest/gtest.h>

#include <QCoreApplication>

#ifdef PELORA_TEST_GUI
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>

#include "common/ModalScript.h"
#include "platform/ExecModal.h"

namespace testing_support {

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
    platform::setModalHandler(unexpectedDialog);
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " expected dialog(s) never came";
}

int ModalScript::answer(QDialog &dialog)
{
    ++m_seen;
    m_texts << dialogText(dialog);
    if (m_answers.empty())
        return unexpectedDialog(dialog);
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

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
#ifdef PELORA_TEST_GUI
    QApplication app(argc, argv);
    platform::setModalHandler(testing_support::unexpectedDialog);
#else
    QCoreApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
