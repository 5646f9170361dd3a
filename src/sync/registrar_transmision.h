#pragma once
// The registration of one master table just received: its rows counted (and the
// cost summed for articles and prices), reported to the central server, read back
// from it and shown, table by table, in the progress window in a corner of the
// screen. Head office sees per terminal and table how many rows arrived; the
// cashier sees at a glance a table that came short.

#include "platform/basic/variant.h"

#include <QString>
#include <cstdint>

class Session;

namespace sincro {

// The progress window as the registration drives it; the forms give the real one.
class AvisoTransmision {
public:
    virtual ~AvisoTransmision() = default;
    // Direction 0 brings the window into view; any other slides it out and closes it.
    virtual void DeslizarVentana(int Direccion, int Opacidad, int Paso, int Ancho, int Alto) = 0;
    // One row: its label, the title (empty keeps it) and the state picture "1", "2" or "3".
    virtual void ActualizarInfo(int Index, const QString& Dato, const QString& Titulo, const QString& Estado) = 0;
    // The title line written directly ("Recepción Finalizada" at the end of a load).
    virtual void PonTitulo(const QString& Titulo) = 0;
};

// The label of a registered table, compared without regard to case; empty when the
// table is not one of the labelled ones.
QString EtiquetaTabla(const QString& tabla);

} // namespace sincro

namespace ModBackup {

// Counts `Tabla` on the shop database, tells the central server through
// sp_ActualizaControlTransmision, reads its control row back and shows the verdict
// in row `Fila` of the window ("2" when the local count is not below the central
// one, "3" when it is). Comes back with `CodigoTPV` in its stored form of width 4,
// `Tabla` as "Maestros" and `Etiqueta` as the table's label. Errors go to the
// helper library's error box (Retry, Ignore, leave); none reaches the caller.
// A table that is not one of the shop database's is refused with a message and
// nothing is sent.
void RegistrarTransmision(Session& sesion, sincro::AvisoTransmision* aviso, QString& IdCliente, QString& CodigoTPV,
                          QString& Tabla, QString& Etiqueta, std::int32_t& Transmision, bool& GrabarLocal,
                          bool& ConexionRemota, std::int16_t& Fila, platform::Variant& Mostrar, std::int32_t& Idsincro);

// The statement sp_ActualizaControlTransmision receives (what RegistrarTransmision
// sends): sending ('A') or receiving ('M'), the cost text empty or not.
QString SentenciaControlTransmision(bool recibe, const QString& IdCliente, std::int32_t Idsincro, const QString& fechaHora,
                                    const QString& CodigoTPV, const QString& costo, std::int32_t registros,
                                    const QString& sucursal, const QString& Etiqueta, const QString& unegocio,
                                    const QString& Tabla, std::int32_t Transmision);

} // namespace ModBackup
