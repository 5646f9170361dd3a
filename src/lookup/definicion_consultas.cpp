#include "lookup/definicion_consultas.h"

#include "lookup/lib_clscons3.h"
#include "platform/basic/cp1252.h"
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"

#include <QFile>

namespace vb = platform::vb;

namespace ModGlobal {

namespace {

constexpr qint64 LargoRegistro = 1202;

struct DefinicionConsulta {
    QString NombreConsulta;
    QString Tabla;
    QString Campos;
    QString Filtro;
};

// The field at its fixed width: cut, or padded with blanks.
QByteArray campoFijo(const QString& valor, int ancho)
{
    QByteArray b = platform::cp1252::encode(valor).left(ancho);
    b.append(QByteArray(ancho - b.size(), ' '));
    return b;
}

[[noreturn]] void noSePuedeEscribir(const QFile& f)
{
    throw platform::VbError(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + f.fileName() + QStringLiteral(" (")
                                    + f.errorString() + QStringLiteral(")"),
                            QStringLiteral("CargaDefinicionTablas"));
}

} // namespace

void CargaDefinicionTablas()
{
    static const DefinicionConsulta lineas[] = {
        {QStringLiteral("ARTICULOS"), QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("|DESCRIPCION|IDARTICULO|"), {}},
        {QStringLiteral("CLIENTES"), QStringLiteral("VT_CLIENTES"), QStringLiteral("|RAZON_SOCIAL|CODIGO|CONTACTO|"), {}},
        {QStringLiteral("PROVEEDORES"), QStringLiteral("VT_PROVEEDORES"), QStringLiteral("|RAZON_SOCIAL|CODIGO|"), {}},
        {QStringLiteral("CONTACTOS"), QStringLiteral("MA_CONTACTOS"),
         QStringLiteral("|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"), {}},
        {QStringLiteral("VENDEDORES"), QStringLiteral("V_TA_VENDEDORES"), QStringLiteral("|NOMBRE|IDVENDEDOR|"), {}},
        {QStringLiteral("TECNICOS"), QStringLiteral("V_TA_TECNICOS"), QStringLiteral("|NOMBRE|IDTECNICO|"), {}},
        {QStringLiteral("MANTENIMIENTOS"), QStringLiteral("V_MA_MANTENIMIENTOS"), QStringLiteral("|DESCRIPCION|CODIGO|"), {}},
        {QStringLiteral("CUENTAS"), QStringLiteral("MA_CUENTAS"), QStringLiteral("|DESCRIPCION|CODIGO|"), {}},
        {QStringLiteral("TAREAS"), QStringLiteral("V_TA_Tareas  "), QStringLiteral("|Descripcion|IdTarea|"), {}},
        {QStringLiteral("UnidadNegocio"), QStringLiteral("V_TA_UnidadNegocio"), QStringLiteral("|Descripcion|Codigo|"), {}},
        {QStringLiteral("DEPOSITO"), QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("|Descripcion|IdDeposito|"), {}},
    };

    QFile f(gConsulta().gRutaMascaraConsultas);
    if (!f.open(QIODevice::ReadWrite))
        noSePuedeEscribir(f);
    for (const DefinicionConsulta& d : lineas) {
        // A trailing partial record is written over.
        const qint64 registro = f.size() / LargoRegistro;
        QByteArray r;
        r.reserve(LargoRegistro);
        r += campoFijo(vb::Trim(d.NombreConsulta), 100);
        r += campoFijo(d.Tabla, 100);
        r += campoFijo(vb::Trim(d.Campos), 500);
        r += campoFijo(vb::Trim(d.Filtro), 500);
        r += "\r\n";
        if (!f.seek(registro * LargoRegistro) || f.write(r) != r.size())
            noSePuedeEscribir(f);
    }
    f.close();
}

} // namespace ModGlobal
