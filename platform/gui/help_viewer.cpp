// The program's own help window: one top-level window titled "Vexo-Hilfe" showing German
// help topics as HTML, one file per context number ("310.html"), with links between them.
//
// Topics are looked up beside the help file (in its directory or a "help" folder there),
// then among the embedded ":/help/" topics. A topic that exists nowhere shows a notice.

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/gui/internal.h"
#include "platform/help.h"

std::string g_helpTopic;  // the topic file last shown, "" when none

namespace {

const char kIndexTopic[] = "0.html";
const char kHelpOnHelpTopic[] = "helponhelp.html";

// Where a topic file is read from: ":/help/x.html" or a native path.
QString LocalPathOf(const QUrl& url) {
    if (url.scheme() == QLatin1String("qrc")) return QLatin1Char(':') + url.path();
    if (url.isLocalFile()) return url.toLocalFile();
    return url.toString();
}

QUrl UrlOfPath(const QString& path) {
    if (path.startsWith(QLatin1Char(':'))) return QUrl(QStringLiteral("qrc") + path);
    return QUrl::fromLocalFile(path);
}

QString NoticePage(const QString& fileName) {
    QString number = fileName;
    if (number.endsWith(QLatin1String(".html"))) number.chop(5);
    return QStringLiteral(
               "<html><body><h2>Hilfethema nicht gefunden</h2>"
               "<p>Zu diesem Thema (%1) gibt es keinen Hilfetext.</p>"
               "<p><a href=\"qrc:/help/0.html\">Zum Inhaltsverzeichnis</a></p></body></html>")
        .arg(number.toHtmlEscaped());
}

// A browser that answers a missing topic with the notice instead of an empty page, and
// takes a topic missing beside the help file from the embedded set.
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override {
        if (type == QTextDocument::HtmlResource) {
            const QString path = LocalPathOf(name);
            if (!QFile::exists(path)) {
                const QString embedded = QStringLiteral(":/help/") + QFileInfo(path).fileName();
                if (QFile::exists(embedded)) return QTextBrowser::loadResource(type, UrlOfPath(embedded));
                return NoticePage(QFileInfo(path).fileName());
            }
        }
        return QTextBrowser::loadResource(type, name);
    }
};

// The window around the browser: Escape closes it, as it closes a dialog.
class HelpFrame : public QWidget {
public:
    HelpFrame() : QWidget(nullptr, Qt::Window) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        QWidget::keyPressEvent(e);
    }
};

struct HelpWindow {
    QPointer<QWidget> window;
    HelpBrowser* browser = nullptr;
};
HelpWindow g_help;

void NoteShown(const QUrl& url) { g_helpTopic = LocalPathOf(url).toStdString(); }

HelpWindow& OpenHelpWindow() {
    if (g_help.window != nullptr) return g_help;
    auto* window = new HelpFrame();
    window->setObjectName(QStringLiteral("VexoHelp"));
    window->setWindowTitle(QStringLiteral("Vexo-Hilfe"));
    window->resize(620, 520);
    KeepInsideScreen(window, true);  // a small screen or a large scale gets a smaller window
    auto* layout = new QVBoxLayout(window);
    auto* buttons = new QHBoxLayout;
    auto* contents = new QPushButton(QStringLiteral("&Inhalt"), window);
    auto* back = new QPushButton(QStringLiteral("&Zurück"), window);
    auto* forward = new QPushButton(QStringLiteral("&Vorwärts"), window);
    auto* helpOnHelp = new QPushButton(QStringLiteral("&Hilfe benutzen"), window);
    auto* close = new QPushButton(QStringLiteral("&Schließen"), window);
    for (QPushButton* b : {contents, back, forward, helpOnHelp}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    auto* browser = new HelpBrowser(window);
    browser->setOpenLinks(true);
    browser->setOpenExternalLinks(false);
    layout->addWidget(browser);
    back->setEnabled(false);
    forward->setEnabled(false);
    QObject::connect(browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    QObject::connect(browser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    QObject::connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
    QObject::connect(forward, &QPushButton::clicked, browser, &QTextBrowser::forward);
    QObject::connect(contents, &QPushButton::clicked, browser,
                     [browser] { browser->setSource(QUrl(QStringLiteral("qrc:/help/0.html"))); });
    QObject::connect(helpOnHelp, &QPushButton::clicked, browser,
                     [browser] { browser->setSource(QUrl(QStringLiteral("qrc:/help/helponhelp.html"))); });
    QObject::connect(close, &QPushButton::clicked, window, &QWidget::close);
    QObject::connect(browser, &QTextBrowser::sourceChanged, browser, [](const QUrl& url) { NoteShown(url); });
    g_help.window = window;
    g_help.browser = browser;
    return g_help;
}

// The file of a topic: beside the help file when it is there, else the embedded one.
QString TopicPath(const char* helpPath, const QString& fileName) {
    if (helpPath != nullptr && helpPath[0] != '\0') {
        const QString dir = QFileInfo(QString::fromLocal8Bit(helpPath)).absolutePath();
        for (const QString& candidate : {dir + QStringLiteral("/help/") + fileName, dir + QLatin1Char('/') + fileName}) {
            if (QFileInfo(candidate).isFile()) return candidate;
        }
    }
    return QStringLiteral(":/help/") + fileName;
}
}  // namespace

BOOL WinHelp(HWND owner, const char* helpPath, UINT command, DWORD data) {
    (void)owner;
    QString fileName;
    switch (command) {
    case HELP_QUIT:
        if (g_help.window != nullptr) g_help.window->close();
        g_helpTopic.clear();
        return TRUE;
    case HELP_CONTEXT: fileName = QString::number(data) + QStringLiteral(".html"); break;
    case HELP_INDEX: fileName = QString::fromLatin1(kIndexTopic); break;
    case HELP_HELPONHELP: fileName = QString::fromLatin1(kHelpOnHelpTopic); break;
    default: return FALSE;
    }
    HelpWindow& help = OpenHelpWindow();
    const QUrl url = UrlOfPath(TopicPath(helpPath, fileName));
    if (help.browser->source() == url) {
        help.browser->reload();
    } else {
        help.browser->setSource(url);
    }
    NoteShown(url);
    help.window->show();
    KeepInsideScreen(help.window, true);
    help.window->raise();
    help.window->activateWindow();
    return TRUE;
}

QTextBrowser* HelpWindowBrowser(bool* shown) {
    if (shown != nullptr) *shown = g_help.window != nullptr && g_help.window->isVisible();
    return g_help.window != nullptr ? g_help.browser : nullptr;
}
