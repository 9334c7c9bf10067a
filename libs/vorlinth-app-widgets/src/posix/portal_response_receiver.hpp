#pragma once
#include <QObject>
#include <QVariantMap>
#include <functional>

namespace vorlinth_app_widgets {

// QtDBus hands a signal only to a named slot: this object is that slot for
// the portal request's Response signal.
class PortalResponseReceiver : public QObject {
    Q_OBJECT

public:
    std::function<void(uint, const QVariantMap&)> on_response;

public Q_SLOTS:
    void response(uint code, const QVariantMap& results) {
        if (on_response) on_response(code, results);
    }
};

}  // namespace vorlinth_app_widgets
