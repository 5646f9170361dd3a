#pragma once
// The far end of a serial cable (a PtyPair's peer) with a fiscal device that
// never answers: it only notes the function of each request it hears. It hears
// as this thread's events bring the bytes, so a call that returns without
// running events has let nothing be heard meanwhile.

#include <QSerialPort>
#include <QString>
#include <QStringList>

namespace testsupport {

class ExtremoCallado {
public:
    explicit ExtremoCallado(const QString& ruta);
    bool abierto() const { return abierto_; }
    // The functions of the requests heard so far, in order.
    const QStringList& oidas() const { return oidas_; }
    // Reads until `cuantas` requests in all were heard; false if they do not
    // come within half a minute.
    bool esperaOir(qsizetype cuantas);

private:
    void lee();
    QSerialPort puerto_;
    QString buffer_;
    QStringList oidas_;
    bool abierto_ = false;
};

} // namespace testsupport
