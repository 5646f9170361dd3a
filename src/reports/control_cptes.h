#pragma once
// The "Control de Diferencias" page: a static HTML page listing the stored sales
// vouchers a set of filters chooses, one row per voucher or per voucher line, and
// the style sheet it links to. Two report classes write it: clsCtrolConsCptesVtas
// (the plain page) and clsCtrolCptes (with the business unit, an action link per
// row, no voided voucher, no pro-forma types unless the user may see them, no
// "PE", and a summary by business unit and type). One engine class holds the
// page; the twins differ only by the Variante they hand it.
//
// Nothing of the program opens these reports: a host chooses the folder and the
// file, calls writeStyleCSS and writeHTML, shows the page and reads the links.

#include <QString>
#include <QStringList>
#include <cstdint>

class Session;

namespace control_diferencias {

// Written into the page's header as the generator.
inline const QString NombreProducto = QStringLiteral("Terminal Punto de Venta");

// What sets the twins apart.
struct Variante {
    bool ampliada = false;   // clsCtrolCptes
};

// The filters of a page, as the caller typed them: an empty text filters nothing.
struct Filtros {
    QString Fecha_Desde, Fecha_Hasta, Cuenta_Desde, Cuenta_Hasta, NombreLike, Tc_Origen, Suc_Origen,
        Numero_Origen, Letra_Origen, Usuario, Unegs;
};

class ControlDiferencias {
public:
    ControlDiferencias(Session& sesion, Variante variante) : sesion_(sesion), variante_(variante) {}

    // "Style_CtrlDIFF.css" in the folder; a folder that cannot be written raises.
    void writeStyleCSS(const QString& strDirectorio) const;

    // The chart-of-accounts level of an account code, by its length alone; the
    // levels are read again from the settings at every call.
    QString ObtenerColorNivel(const QString& Cuenta) const;
    std::int16_t ObtenerProximaCuenta(const QString& Cuenta) const;
    std::int16_t ObtenerAnteriorCuenta(const QString& Cuenta) const;

    // The page's head, up to "<BODY>" (left out with frames); the date from the
    // workstation's clock.
    QString getCabeceraHTML(const QString& Titulo, bool blnWithFrames = false) const;

    // The condition of the page's statements: " WHERE " and the clauses that apply,
    // every value quoted.
    QString Condicion(const Filtros& f) const;
    // The voucher statement for a condition, one row per voucher or per line.
    QString SentenciaComprobantes(const QString& condicion, bool ConDetalle) const;
    // The summary by business unit and type (clsCtrolCptes).
    static QString SentenciaResumen(const QString& condicion);

protected:
    // The page for the filters; an error shows one box ("Generar"): Retry runs the
    // step again, any other answer ends and no incomplete page is left behind.
    void generar(const QString& strNombreArchivo, const QString& Titulo, const Filtros& f, bool ConDetalle) const;

private:
    Session& sesion_;
    Variante variante_;
};

class clsCtrolConsCptesVtas : public ControlDiferencias {
public:
    explicit clsCtrolConsCptesVtas(Session& sesion) : ControlDiferencias(sesion, Variante{false}) {}
    // Subtitulo and Estados are accepted and not used.
    void writeHTML(const QString& strNombreArchivo, const QString& Titulo, const QString& Subtitulo,
                   const QString& Fecha_Desde, const QString& Fecha_Hasta, const QString& Cuenta_Desde,
                   const QString& Cuenta_Hasta, const QString& NombreLike, const QString& Tc_Origen,
                   const QString& Suc_Origen, const QString& Numero_Origen, const QString& Letra_Origen,
                   const QStringList& Estados, const QString& Usuario = {}, bool ConDetalle = false) const;
};

class clsCtrolCptes : public ControlDiferencias {
public:
    explicit clsCtrolCptes(Session& sesion) : ControlDiferencias(sesion, Variante{true}) {}
    void writeHTML(const QString& strNombreArchivo, const QString& Titulo, const QString& Subtitulo,
                   const QString& Fecha_Desde, const QString& Fecha_Hasta, const QString& Cuenta_Desde,
                   const QString& Cuenta_Hasta, const QString& NombreLike, const QString& Tc_Origen,
                   const QString& Suc_Origen, const QString& Numero_Origen, const QString& Letra_Origen,
                   const QStringList& Estados, const QString& Usuario = {}, bool ConDetalle = false,
                   const QString& Unegs = {}) const;
};

} // namespace control_diferencias

// The report classes' own names at global scope, as every other report class.
using control_diferencias::clsCtrolConsCptesVtas;
using control_diferencias::clsCtrolCptes;
