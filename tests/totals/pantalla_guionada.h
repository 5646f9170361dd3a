#pragma once
// A totals screen that plays a script: it notes every write and read of its
// public variables and every call the engine makes, in order, into a log that
// outlives it (the engine releases the screen), loads itself at its first
// display or first field touch as the real screen does, and answers its
// display with what the test scripts.

#include "platform/basic/error.h"
#include "totals/pantalla_totales.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace totalestest {

struct Suceso {
    enum class Tipo { Escribe, Lee, Llamada };
    Tipo tipo;
    QString nombre;
    QString valor;
    int pantalla;  // which instance, counted from 1
};

struct Registro {
    std::vector<Suceso> sucesos;
    int creadas = 0;
    std::vector<int> destruidas;  // instance numbers, in the order they went

    // "set NAME=VALUE", "get NAME", "call NAME" texts, in order, optionally of one kind only.
    QStringList textos() const
    {
        QStringList out;
        for (const Suceso& s : sucesos) {
            switch (s.tipo) {
            case Suceso::Tipo::Escribe: out << QStringLiteral("set ") + s.nombre + u'=' + s.valor; break;
            case Suceso::Tipo::Lee: out << QStringLiteral("get ") + s.nombre; break;
            case Suceso::Tipo::Llamada: out << QStringLiteral("call ") + s.nombre + (s.valor.isEmpty() ? QString() : u' ' + s.valor); break;
            }
        }
        return out;
    }
    QStringList escrituras() const
    {
        QStringList out;
        for (const Suceso& s : sucesos)
            if (s.tipo == Suceso::Tipo::Escribe)
                out << s.nombre;
        return out;
    }
    QStringList lecturas() const
    {
        QStringList out;
        for (const Suceso& s : sucesos)
            if (s.tipo == Suceso::Tipo::Lee)
                out << s.nombre;
        return out;
    }
    QStringList llamadas() const
    {
        QStringList out;
        for (const Suceso& s : sucesos)
            if (s.tipo == Suceso::Tipo::Llamada)
                out << s.nombre + (s.valor.isEmpty() ? QString() : u' ' + s.valor);
        return out;
    }
    // The last value written to a variable; empty when never written.
    QString ultimo(const QString& nombre) const
    {
        for (auto it = sucesos.rbegin(); it != sucesos.rend(); ++it)
            if (it->tipo == Suceso::Tipo::Escribe && it->nombre == nombre)
                return it->valor;
        return {};
    }
    // Position of the first event whose text starts with `texto`; -1 if none.
    int posicion(const QString& texto) const
    {
        const QStringList t = textos();
        for (int i = 0; i < t.size(); ++i)
            if (t[i].startsWith(texto))
                return i;
        return -1;
    }
};

class PantallaGuionada : public PantallaTotales {
public:
    struct Guion {
        // Run when the screen loads (its own totals and default payment).
        std::function<void(PantallaGuionada&)> alCargar;
        // Run by the modal display: sets what accept or cancel would set.
        std::function<void(PantallaGuionada&)> alMostrar;
        // A variable whose write raises the given error number, once per instance.
        QString fallaAlEscribir;
        int numeroError = 0;
        int vecesFalla = 1;
    };

    PantallaGuionada(std::shared_ptr<Registro> registro, Guion guion)
        : registro_(std::move(registro)), guion_(std::move(guion))
    {
        numero_ = ++registro_->creadas;
    }
    ~PantallaGuionada() override { registro_->destruidas.push_back(numero_); }

    bool cargada() const { return cargada_; }
    void marcaCargada() { cargada_ = true; }
    QMap<PantallaTotales::Caja, QString> textos;
    QString chkNoPasarACosto = QStringLiteral("0");
    QMap<QString, bool> habilitados;

    void Show() override
    {
        llamada(QStringLiteral("Show"));
        carga();
        if (guion_.alMostrar)
            guion_.alMostrar(*this);
    }
    void Hide() override { llamada(QStringLiteral("Hide")); }
    void Unload() override
    {
        llamada(QStringLiteral("Unload"));
        cargada_ = false;
    }
    void HabilitaCampo(const QString& campoDatos, bool habilitado) override
    {
        carga();
        llamada(QStringLiteral("HabilitaCampo"), campoDatos + u'=' + textoValor(habilitado));
        habilitados[campoDatos] = habilitado;
    }
    QString Texto(Caja caja) const override
    {
        const_cast<PantallaGuionada*>(this)->llamada(QStringLiteral("Texto"), nombreCaja(caja));
        return textos.value(caja);
    }
    void setTexto(Caja caja, const QString& texto) override
    {
        llamada(QStringLiteral("setTexto"), nombreCaja(caja) + u'=' + texto);
        textos[caja] = texto;
    }
    QString ValorChkNoPasarACosto() const override
    {
        const_cast<PantallaGuionada*>(this)->llamada(QStringLiteral("ChkNoPasarACosto"));
        return chkNoPasarACosto;
    }

    static QString nombreCaja(Caja c)
    {
        switch (c) {
        case Caja::TxtTot_Debitos: return QStringLiteral("TxtTot_Debitos");
        case Caja::TxtTot_Cobrado: return QStringLiteral("TxtTot_Cobrado");
        case Caja::TxtTot_Creditos: return QStringLiteral("TxtTot_Creditos");
        case Caja::TxtTot_Descuentos: return QStringLiteral("TxtTot_Descuentos");
        case Caja::TxtAnticipo: return QStringLiteral("TxtAnticipo");
        }
        return {};
    }

protected:
    void alAcceder(Acceso acceso, const QString& nombre, const QString& valor) override
    {
        registro_->sucesos.push_back({acceso == Acceso::Escribe ? Suceso::Tipo::Escribe : Suceso::Tipo::Lee, nombre,
                                      valor, numero_});
        if (acceso == Acceso::Escribe && !guion_.fallaAlEscribir.isEmpty() && nombre == guion_.fallaAlEscribir
            && guion_.vecesFalla > 0) {
            --guion_.vecesFalla;
            throw platform::VbError(guion_.numeroError, QStringLiteral("Falla de prueba en ") + nombre,
                                    QStringLiteral("FrmMvVentasTotales"));
        }
    }

private:
    void llamada(const QString& nombre, const QString& valor = {})
    {
        registro_->sucesos.push_back({Suceso::Tipo::Llamada, nombre, valor, numero_});
    }
    void carga()
    {
        if (cargada_)
            return;
        cargada_ = true;
        llamada(QStringLiteral("Load"));
        if (guion_.alCargar)
            guion_.alCargar(*this);
    }

    std::shared_ptr<Registro> registro_;
    Guion guion_;
    int numero_ = 0;
    bool cargada_ = false;
};

} // namespace totalestest
