#include "platform/instance.h"

#include <unistd.h>

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QWidget>

#include "platform/gui/internal.h"
#include "platform/window.h"

namespace {
// The local socket is per user: its name carries the user id, and QLocalServer places it in
// the user's runtime directory.
// The user's runtime directory (private to the user) is preferred, so that no other user
// can take the name in a shared temporary directory first.
QString SocketName(const std::string& programName) {
    const QString name =
        QString::fromStdString(programName) + QStringLiteral("-") + QString::number(getuid());
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && runtime.startsWith('/') && QFileInfo(QString::fromLocal8Bit(runtime)).isDir()) {
        return QString::fromLocal8Bit(runtime) + QStringLiteral("/") + name;
    }
    return name;
}

constexpr char kActivateRequest[] = "activate\n";
constexpr int kConnectTimeoutMs = 500;

QLocalServer* g_server = nullptr;
}  // namespace

bool OtherInstanceRuns(const std::string& programName, OtherInstance request) {
    QLocalSocket socket;
    socket.connectToServer(SocketName(programName));
    if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
    if (request == OtherInstance::Activate) {
        socket.write(kActivateRequest);
        socket.waitForBytesWritten(kConnectTimeoutMs);
    }
    socket.disconnectFromServer();
    return true;
}

bool ListenAsFirstInstance(const std::string& programName, void (*onActivate)()) {
    if (g_server != nullptr) return true;
    const QString name = SocketName(programName);
    auto* server = new QLocalServer();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        // A socket left behind by an instance that crashed answers nobody: remove it once
        // and try again. A live instance was ruled out by OtherInstanceRuns before.
        QLocalServer::removeServer(name);
        if (!server->listen(name)) {
            delete server;
            return false;
        }
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server, onActivate]() {
        while (QLocalSocket* peer = server->nextPendingConnection()) {
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [peer, onActivate]() {
                const QByteArray request = peer->readAll();
                if (request.startsWith("activate") && onActivate != nullptr) onActivate();
            });
            QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
    g_server = server;
    return true;
}

void ActivateWindowOrPopup(HWND hwnd) {
    if (!IsWindow(hwnd)) return;
    HWND target = GetLastActivePopup(hwnd);
    if (target == nullptr || !IsWindowVisible(target)) target = hwnd;
    if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
    if (QWidget* w = WidgetOf(target)) {
        w->raise();
        w->activateWindow();
    }
    SetForegroundWindow(target);
}
