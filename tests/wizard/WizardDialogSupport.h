/*
 * Lets a test drive the wizard dialog without the real application. WizardServices installs itself
 * as the application services and fills its text table from a language file. The fixture builds
 * these services first, then a wall, and Open creates the dialog, hands it raw pointers to the
 * fixture's settings and wall, initialises and shows it. The free functions then send mouse events
 * straight to one of its widgets. TearDown destroys the dialog while the services and the objects
 * it points to still exist.
 */
#pragma once
// What the wizard dialog's tests share: an application stand-in with the English text table read
// from the language file and a temporary folder of the test's own, and a dialog opened the way
// its caller opens it (initialised and shown, not run modally).

#include "BuildPaths.h"
#include "services/AppServices.h"
#include "services/Translation.h"
#include "support/TestSupport.h"
#include "wall/Wall.h"
#include "wizard/CreateDlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>
#include <memory>

// The texts of one language (English unless named) as its language file words them.
class WizardServices : public CAppServices {
public:
    explicit WizardServices(const QString& temp, const QString& language = QStringLiteral("english"))
        : m_temp(temp) {
        m_translation.Reset();
        // Any name but "german" gets the code "eng", so a third language needs a branch of its own
        // here.
        m_translation.SetCode(language == QLatin1String("german") ? QStringLiteral("deu")
                                                                  : QStringLiteral("eng"));
        QFile file(QStringLiteral(ZK_SOURCE_DATA_DIR) + QStringLiteral("/language/") + language +
                   QStringLiteral(".xml.in"));
        // A file that can't be opened raises no error: the table just stays as Reset left it.
        if (file.open(QIODevice::ReadOnly)) {
            // The pattern is matched line by line, so an item has to open and close on one line to
            // be read. The text then passes through an HTML parser, which turns "&amp;" into "&".
            static const QRegularExpression item(QStringLiteral("<item id=\"(\\d+)\">(.*)</item>"));
            for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
                const QRegularExpressionMatch m = item.match(line);
                if (m.hasMatch())
                    m_translation.SetText(m.captured(1).toInt(),
                                          QTextDocumentFragment::fromHtml(m.captured(2)).toPlainText());
            }
        }
    }
    void WriteLog(const QString&, LogStart) override {}
    void WriteLogOnce(const QString&) override {}
    void PlaySound(int, int, int, int) override {}
    bool PlaySoundFile(const QString&, QString*) override { return false; }
    QString GetTempFolder() const override { return m_temp; }
    const CTranslation& GetTranslation() const override { return m_translation; }
    CTranslation& Translation() { return m_translation; }

private:
    QString m_temp;
    CTranslation m_translation;
    const InstalledSlot<CAppServices>::Installer m_installed{*this};
};

struct WizardDialogTest : ::testing::Test {
    TestSandbox sandbox;
    // Built from sandbox, so it must stay declared after it: members are initialised in the order
    // of declaration.
    QString temp = sandbox.TempFolder() + QStringLiteral("/wiz/");
    std::unique_ptr<WizardServices> services;
    CWizardSettings document;
    std::unique_ptr<CWall> wall;
    std::unique_ptr<CCreateDlg> dialog;

    void SetUp() override {
        QDir().mkpath(temp);
        services = std::make_unique<WizardServices>(temp);
        wall = std::make_unique<CWall>(temp);
    }
    void TearDown() override {
        dialog.reset();
        services.reset();
    }

    // The dialog as the document's wizard command opens it.
    CCreateDlg& Open(WizardKind kind) { return Open(WizardOpenMode::New, kind); }
    // The fields are set before OnInitDialog so that it can already use them. processEvents then
    // handles what show has queued, before the test goes on.
    CCreateDlg& Open(WizardOpenMode mode, WizardKind kind = WizardKind::None) {
        dialog = std::make_unique<CCreateDlg>();
        dialog->m_openMode = mode;
        dialog->m_preselectedKind = kind;
        dialog->m_documentSettings = &document;
        dialog->m_newWall = wall.get();
        dialog->OnInitDialog();
        dialog->show();
        QCoreApplication::processEvents();
        return *dialog;
    }
};

// The event is handled before the call returns. No release follows, and the type parameter allows
// a double click instead.
inline void Click(QWidget* w, QPoint at, QEvent::Type type = QEvent::MouseButtonPress) {
    QMouseEvent press(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

inline void ClickAndRelease(QWidget* w, QPoint at) {
    Click(w, at, QEvent::MouseButtonPress);
    // On a release the list of held buttons no longer holds the left one, hence NoButton.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// With no button held, Qt passes a move on only to a widget that has mouse tracking switched on.
inline void MoveMouse(QWidget* w, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}
