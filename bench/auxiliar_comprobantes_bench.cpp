// The print staging of a stored 300-line invoice, against the same rows
// written as a competent engineer would write them, in one transaction each:
// through the layer's bound-value writer, as one batch the layer prepares once
// per statement form, and straight through SQLite with statements prepared once.
//
//   Staging       GeneraAuxiliarComprobantes of the voucher: reading its tasks,
//                 lines, supplier codes and observations, composing the rows,
//                 clearing the workstation's rows and writing them (the
//                 clearing in the same transaction as the rows).
//   BoundInserts  the target's yardstick: the same 306 rows (already composed,
//                 read before the clock starts) deleted and inserted again with
//                 bound values through the database layer, in one transaction:
//                 the layer's updatable recordset, whose row statements the
//                 provider prepares once and binds again for every row.
//   Composing     the reading and composing part of Staging alone (see below).
//   LayerBatch    the same rows as one batch of INSERT texts (built before the
//                 clock starts) run through the connection, which prepares each
//                 statement form once and binds the literals as values.
//   DirectPrepared the same rows through SQLite's C API on the layer's own
//                 handle: one INSERT prepared once per column list, values
//                 bound and stepped, in one transaction. The floor: no
//                 translation, no recordset.
//
// Every side starts from the same file: the workstation's rows as one staging
// leaves them and the write-ahead log checkpointed and emptied (see
// estadoInicial), so no side pays for a log the one before it filled, and each
// iteration of every side deletes and writes the same rows. The machine's load
// still moves all figures: compare sides of one run, interleaved with
//   --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//   --benchmark_report_aggregates_only=true
#include "entorno_comun.h"

#include "platform/db/recordset.h"
#include "platform/db/sqlite_provider.h"
#include "platform/os/host_machine_info.h"
#include "printing/auxiliar_comprobantes.h"
#include "printing/auxiliar_filas.h"
#include "session/configuracion_tienda.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <sqlite3.h>
#include <vector>

namespace {

namespace ado = platform::db::ado;

const int kLineas = 300;
const QString kId = QStringLiteral("000100000012A");

struct Entorno {
    QTemporaryDir carpeta;
    QCoreApplication* app = nullptr;
    Entorno()
    {
        static int argc = 1;
        static char nombre[] = "auxiliar_comprobantes_bench";
        static char* argv[] = {nombre, nullptr};
        app = new QCoreApplication(argc, argv);
        bench::creaTienda(carpeta.path());
        platform::Services servicios;
        servicios.dialogs = std::make_shared<bench::SinDialogos>();
        servicios.machine = std::make_shared<platform::os::HostMachineInfo>();
        Session::instalar(std::make_unique<Session>(servicios));
        bench::conectaTienda(carpeta.path());
        Session::actual().configuracion().gCantidadDecimales = QStringLiteral("2");
        Session::actual().gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        bench::ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Importe, Moneda, "
                                      "CondicionIva) VALUES ('FC', '") + kId + QStringLiteral("', 0, 1234.56, '1', '1')"));
        bench::ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE_Observ (TC, IdComprobante, IdComplemento, Tipo_Obs, "
                                      "Observacion) VALUES ('FC', '") + kId + QStringLiteral("', 0, 'EN', 'Encabezado'), "
                                      "('FC', '") + kId + QStringLiteral("', 0, 'PP', 'Pie')"));
        QString lote = QStringLiteral("BEGIN TRANSACTION\r\n");
        for (int i = 0; i < kLineas; ++i) {
            const QString art = QString::number(1000 + i);
            lote += QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, CodigoArtProveedor) VALUES ('%1', "
                                   "'Articulo %1', 'P-%1')\r\n")
                        .arg(art);
            lote += QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, "
                                   "Descripcion, IdUnidad, Cantidad, Importe, Importe_S_IVA, Total, AlicIVA, Nro_Lote, "
                                   "Nro_Serie, PorcDto, Impuestos, ControladoPor, CantidadUD, IdUnidadBase, "
                                   "EQUIV_UDBASE, CANTIDAD_ORIGEN) VALUES ('FC', '%1', 0, '%2', 'Articulo %2 de "
                                   "prueba', 'UN', %3, 12.5, 12.5, %4, 21, 'L%2|', '%3|', 0, 0, '0', %3, 'UN', 1, %3)\r\n")
                        .arg(kId, art, QString::number(1 + i % 7), QString::number(12.5 * (1 + i % 7), 'f', 2));
        }
        lote += QStringLiteral("COMMIT TRANSACTION");
        bench::ejecuta(lote);
        // The rows to write again: what one staging leaves.
        if (!ModGlobal::GeneraAuxiliarComprobantes(Session::actual(), QStringLiteral("FC"), kId.mid(0, 4), kId.mid(4, 8),
                                                   kId.mid(12, 1), QStringLiteral("0"), 3)) {
            std::fprintf(stderr, "staging failed\n");
            std::exit(1);
        }
    }
};

Entorno& entorno()
{
    static Entorno e;
    return e;
}

// The state every side starts from, set before its clock starts: the
// workstation's rows as one staging leaves them, and the write-ahead log
// written back into the file and emptied, so the checkpoints an iteration
// meets depend on what it writes and not on what ran before it.
void estadoInicial(benchmark::State& state)
{
    Session& s = (entorno(), Session::actual());
    if (!ModGlobal::GeneraAuxiliarComprobantes(s, QStringLiteral("FC"), kId.mid(0, 4), kId.mid(4, 8), kId.mid(12, 1),
                                               QStringLiteral("0"), 3)) {
        state.SkipWithError("staging failed");
        return;
    }
    auto* proveedor = dynamic_cast<platform::db::SqliteProvider*>(s.gDB().gCnn.core()->provider.get());
    if (proveedor && sqlite3_wal_checkpoint_v2(proveedor->handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr)
                         != SQLITE_OK)
        state.SkipWithError("checkpoint failed");
}

void Staging(benchmark::State& state)
{
    Session& s = (entorno(), Session::actual());
    estadoInicial(state);
    for (auto _ : state) {
        if (!ModGlobal::GeneraAuxiliarComprobantes(s, QStringLiteral("FC"), kId.mid(0, 4), kId.mid(4, 8),
                                                   kId.mid(12, 1), QStringLiteral("0"), 3))
            state.SkipWithError("staging failed");
    }
    state.counters["rows"] = 306;
}

// The reading and composing part of the staging alone, no statement run:
// argument 0 builds the rows, 1 also their INSERT texts.
void Composing(benchmark::State& state)
{
    Session& s = (entorno(), Session::actual());
    for (auto _ : state) {
        ModGlobal::auxiliar::CpteAuxiliar c;
        c.s = &s;
        c.d = &s.gDB();
        c.UsuarioAux = ModGlobal::UsuarioAuxiliar(s);
        c.TC = QStringLiteral("FC");
        c.Sucursal = kId.mid(0, 4);
        c.Numero = kId.mid(4, 8);
        c.Letra = kId.mid(12, 1);
        c.WhereCpte = QStringLiteral(" WHERE TC = 'FC' AND IDCOMPROBANTE = '") + kId + QStringLiteral("' AND IDCOMPLEMENTO = 0");
        c.Importe = platform::Variant(platform::Currency::fromInt(1234));
        ModGlobal::auxiliar::ArmaFilasComprobante(c);
        if (state.range(0)) {
            ModGlobal::auxiliar::LiteralesComunes comunes = ModGlobal::auxiliar::LiteralesDelComprobante(c);
            QString lote;
            for (const auto& f : c.Filas)
                ModGlobal::auxiliar::AgregaSentenciaFila(lote, comunes, c, f);
            benchmark::DoNotOptimize(lote);
        }
    }
}

void BoundInserts(benchmark::State& state)
{
    entorno();
    platform::db::Connection& cn = Session::actual().gDB().gCnn;
    // The staged rows, read once: column names and values of each.
    std::vector<std::vector<std::pair<QString, platform::Variant>>> filas;
    {
        platform::db::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM AUX_MV_CPTE ORDER BY ID"), cn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        for (; !rs.Eof(); rs.MoveNext()) {
            std::vector<std::pair<QString, platform::Variant>> f;
            for (int i = 0; i < rs.FieldCount(); ++i)
                if (!rs.Fields(i).Value().isNull() && rs.Fields(i).Name().compare(QLatin1String("ID"), Qt::CaseInsensitive))
                    f.emplace_back(rs.Fields(i).Name(), rs.Fields(i).Value());
            filas.push_back(std::move(f));
        }
    }
    QString usuario;
    for (const auto& [campo, valor] : filas.front())
        if (campo.compare(QLatin1String("USUARIO"), Qt::CaseInsensitive) == 0)
            usuario = valor.toText();
    estadoInicial(state);
    for (auto _ : state) {
        cn.Execute(QStringLiteral("BEGIN TRANSACTION"));
        cn.Execute(QStringLiteral("DELETE AUX_MV_CPTE WHERE USUARIO = '") + usuario + QStringLiteral("'"));
        // A recordset of no rows to add them to, as a writer opens one: the rows it
        // adds stay in it, so one kept across iterations would grow without end.
        platform::db::Recordset destino;
        destino.Open(QStringLiteral("SELECT * FROM AUX_MV_CPTE WHERE 1 = 0"), cn, ado::adOpenDynamic, ado::adLockOptimistic);
        for (const auto& f : filas) {
            destino.AddNew();
            for (const auto& [campo, valor] : f)
                destino[campo] = valor;
            destino.Update();
        }
        if (!cn.Execute(QStringLiteral("COMMIT TRANSACTION")).ok)
            state.SkipWithError("commit failed");
    }
    state.counters["rows"] = static_cast<double>(filas.size());
}

void LayerBatch(benchmark::State& state)
{
    entorno();
    platform::db::Connection& cn = Session::actual().gDB().gCnn;
    QString usuario;
    QString lote = QStringLiteral("BEGIN TRANSACTION\r\n");
    {
        platform::db::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM AUX_MV_CPTE ORDER BY ID"), cn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList nombres, valores;
            for (int i = 0; i < rs.FieldCount(); ++i) {
                const platform::Variant v = rs.Fields(i).Value();
                const QString n = rs.Fields(i).Name();
                if (v.isNull() || n.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
                    continue;
                if (n.compare(QLatin1String("USUARIO"), Qt::CaseInsensitive) == 0)
                    usuario = v.toText();
                nombres << n;
                valores << DB_Dll::SQLValue(v, v.isNumber() ? QStringLiteral("@") : QStringLiteral("'"));
            }
            lote += QStringLiteral("INSERT INTO AUX_MV_CPTE (") + nombres.join(u',') + QStringLiteral(") VALUES (")
                    + valores.join(u',') + QStringLiteral(")\r\n");
        }
    }
    const QString borra = QStringLiteral("DELETE AUX_MV_CPTE WHERE USUARIO = '") + usuario + QStringLiteral("'");
    estadoInicial(state);
    for (auto _ : state) {
        if (!cn.Execute(borra).ok || !cn.Execute(lote).ok || !cn.Execute(QStringLiteral("COMMIT TRANSACTION")).ok)
            state.SkipWithError("batch failed");
    }
}

void DirectPrepared(benchmark::State& state)
{
    entorno();
    platform::db::Connection& cn = Session::actual().gDB().gCnn;
    auto* proveedor = dynamic_cast<platform::db::SqliteProvider*>(cn.core()->provider.get());
    if (!proveedor) {
        state.SkipWithError("not the embedded engine");
        return;
    }
    sqlite3* h = proveedor->handle();
    struct Fila {
        QString columnas;
        std::vector<platform::Variant> valores;
    };
    std::vector<Fila> filas;
    QString usuario;
    {
        platform::db::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM AUX_MV_CPTE ORDER BY ID"), cn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        for (; !rs.Eof(); rs.MoveNext()) {
            Fila f;
            QStringList nombres;
            for (int i = 0; i < rs.FieldCount(); ++i) {
                const platform::Variant v = rs.Fields(i).Value();
                const QString n = rs.Fields(i).Name();
                if (v.isNull() || n.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
                    continue;
                if (n.compare(QLatin1String("USUARIO"), Qt::CaseInsensitive) == 0)
                    usuario = v.toText();
                nombres << n;
                f.valores.push_back(v);
            }
            f.columnas = nombres.join(u',');
            filas.push_back(std::move(f));
        }
    }
    std::map<QString, sqlite3_stmt*> preparadas;
    const auto prepara = [&](const QString& columnas, int n) {
        auto it = preparadas.find(columnas);
        if (it != preparadas.end())
            return it->second;
        QStringList marcas;
        for (int i = 0; i < n; ++i)
            marcas << QStringLiteral("?");
        const QByteArray sql = (QStringLiteral("INSERT INTO AUX_MV_CPTE (") + columnas + QStringLiteral(") VALUES (")
                                + marcas.join(u',') + QStringLiteral(")"))
                                   .toUtf8();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v3(h, sql.constData(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        preparadas[columnas] = st;
        return st;
    };
    sqlite3_stmt* borra = nullptr;
    sqlite3_prepare_v3(h, "DELETE FROM AUX_MV_CPTE WHERE USUARIO = ?", -1, SQLITE_PREPARE_PERSISTENT, &borra, nullptr);
    const QByteArray clave = usuario.toUtf8();
    estadoInicial(state);
    for (auto _ : state) {
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_text(borra, 1, clave.constData(), clave.size(), SQLITE_TRANSIENT);
        sqlite3_step(borra);
        sqlite3_reset(borra);
        for (const Fila& f : filas) {
            sqlite3_stmt* st = prepara(f.columnas, static_cast<int>(f.valores.size()));
            for (int i = 0; i < static_cast<int>(f.valores.size()); ++i) {
                const platform::Variant& v = f.valores[i];
                if (v.isNumber()) {
                    sqlite3_bind_double(st, i + 1, v.toDouble());
                } else {
                    const QByteArray t = v.toText().toUtf8();
                    sqlite3_bind_text(st, i + 1, t.constData(), t.size(), SQLITE_TRANSIENT);
                }
            }
            if (sqlite3_step(st) != SQLITE_DONE)
                state.SkipWithError("insert failed");
            sqlite3_reset(st);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    for (auto& [_, st] : preparadas)
        sqlite3_finalize(st);
    sqlite3_finalize(borra);
    state.counters["rows"] = static_cast<double>(filas.size());
}

BENCHMARK(Staging)->Unit(benchmark::kMillisecond);
BENCHMARK(Composing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BoundInserts)->Unit(benchmark::kMillisecond);
BENCHMARK(LayerBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectPrepared)->Unit(benchmark::kMillisecond);

} // namespace
