#include "payment/forms/frm_mv_ventas_totales.h"

#include "payment/acepta_pagos.h"
#include "payment/calculo_totales.h"
#include "payment/pagos_grilla.h"
#include "payment/valida_pagos.h"
#include "payment/valida_totales.h"
#include "platform/corvprint2/widgets/ventana_progreso.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "platform/ui/control_info.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/widgets/twips.h"
#include "session/session_state.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace ventanas {

namespace {

// Colours are kept as the original wrote them: blue-green-red.
QColor colorDe(std::int32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Focus order of the totals fields (their tab index, by array index).
constexpr int ordenTab[pagos::CantidadCamposTotales] = {
    50, 56, 57, 62, 64, 66, 51, 76, 78, 74, 59, 60, 52, 58, 53, 54, 55, 24, 25,
    26, 27, 28, 29, 30, 31, 32, 33, 67, 69, 49, 48, 47, 22, 21, 20, 71, 72, 97,
};

// Captions of the rows whose fields highlight no label of their own.
QString rotuloDe(const QString& campo)
{
    static const std::pair<const char*, const char*> rotulos[] = {
        {"TOTAL", "TOTAL"}, {"ITC", "Impuesto ITC"}, {"AlicIVARec", "Alicuota IVA Recargo %"},
        {"PorcentDescuento", "Descuento %"}, {"ImpDescuento", "Importe Descuento"}, {"AlicIva", "Alicuota IVA %"},
    };
    for (const auto& [c, r] : rotulos)
        if (campo.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(r);
    return {};
}

} // namespace

FrmMvVentasTotales::FrmMvVentasTotales(Session& s, QWidget* parent, AlMostrar alMostrar)
    : QDialog(parent), pagos::PantallaCobro(s, std::move(alMostrar))
{
    setObjectName(QStringLiteral("FrmMvVentasTotales"));
    setWindowTitle(QStringLiteral("Totales"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    construyeControles();
    conectaCampos();

    estado.ventana.foco = [this](const QString& nombre) {
        QWidget* w = nullptr;
        if (nombre.compare(QLatin1String("TxtAux1"), Qt::CaseInsensitive) == 0)
            w = TxtAux1;
        else if (nombre.compare(QLatin1String("TxtAux2"), Qt::CaseInsensitive) == 0)
            w = TxtAux2;
        else if (nombre.compare(QLatin1String("CmdAceptar"), Qt::CaseInsensitive) == 0)
            w = CmdAceptar;
        else if (nombre.compare(QLatin1String("CmdCancelar"), Qt::CaseInsensitive) == 0)
            w = CmdCancelar;
        else if (const int i = estado.IndiceCampo(nombre); i >= 0)
            w = TxtFields[std::size_t(i)];
        if (!w)
            return;
        if (w == TxtAux1 || w == TxtAux2)
            SSTab1->setCurrentIndex(1);
        else if (estado.IndiceCampo(nombre) >= 0)
            SSTab1->setCurrentIndex(0);
        w->setFocus(Qt::OtherFocusReason);
    };
    estado.ventana.moverFoco = [this](int KeyCode) {
        if (KeyCode == 13)
            focusNextChild();
    };
    estado.ventana.refrescar = [this] { Refrescar(); };

    // The payment tab's operations are the screen's; the window lets its
    // events through while a card reader waits.
    ep.procesarEventos = [] { QCoreApplication::processEvents(); };

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] {
        CmdCancelar_Click();
        Refrescar();
    });
    InstalaPagos();
    InstalaCheques();
}

FrmMvVentasTotales::~FrmMvVentasTotales() = default;

FabricaFrmMvVentasTotales FrmMvVentasTotales::Fabrica(Session& sesion)
{
    return [&sesion]() -> std::unique_ptr<::FrmMvVentasTotales> {
        return std::make_unique<FrmMvVentasTotales>(sesion);
    };
}

void FrmMvVentasTotales::construyeControles()
{
    resize(634, 435);   // 9510 × 6525 twips
    auto* principal = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    principal->addWidget(SSTab1);

    // ---- tab 0: the totals
    auto* tab0 = new QWidget;
    auto* FrameTot = new QGroupBox(tab0);
    FrameTot->setObjectName(QStringLiteral("FrameTot"));
    auto* rejilla = new QGridLayout(FrameTot);
    auto* capa0 = new QVBoxLayout(tab0);
    capa0->addWidget(FrameTot);
    for (int i = 0; i < 22; ++i) {
        lblTotales[std::size_t(i)] = new QLabel(FrameTot);
        lblTotales[std::size_t(i)]->setObjectName(QStringLiteral("lblTotales_%1").arg(i));
    }
    for (int i = 0; i < 3; ++i) {
        lblPorcDto[std::size_t(i)] = new QLabel(QStringLiteral("Dto. %"), FrameTot);
        lblPorcDto[std::size_t(i)]->setObjectName(QStringLiteral("lblPorcDto_%1").arg(i));
    }
    lbldescServicios = new QLabel(FrameTot);
    lbldescServicios->setObjectName(QStringLiteral("lbldescServicios"));
    lbldescArticulos = new QLabel(FrameTot);
    lbldescArticulos->setObjectName(QStringLiteral("lbldescArticulos"));
    LblOtrosConceptos = new QLabel(FrameTot);
    LblOtrosConceptos->setObjectName(QStringLiteral("LblOtrosConceptos"));
    lblTotalDescontado = new QLabel(FrameTot);
    lblTotalDescontado->setObjectName(QStringLiteral("lblTotalDescontado"));
    lblAlicIva2 = lblTotales[21];
    lblAlicIva3 = lblTotales[2];
    for (int i = 0; i < pagos::CantidadCamposTotales; ++i) {
        auto* caja = new QLineEdit(FrameTot);
        const pagos::Control& c = estado.TxtFields[std::size_t(i)];
        caja->setObjectName(QStringLiteral("TxtFields_%1").arg(i));
        caja->setAlignment(Qt::AlignRight);
        caja->setText(c.Text);
        platform::ui::ControlInfo info;
        info.Name = QStringLiteral("TxtFields");
        info.Index = i;
        info.DataField = c.DataField;
        info.Content = platform::ui::ContentKind::Number;
        info.Locked = c.Locked;
        platform::ui::setControlInfo(caja, info);
        TxtFields[std::size_t(i)] = caja;
    }
    // Rows: the label the field highlights (or a caption of its own), then the field.
    const auto fila = [&](int renglon, int columna, QLabel* rotulo, int campo) {
        if (rotulo)
            rejilla->addWidget(rotulo, renglon, columna * 3);
        rejilla->addWidget(TxtFields[std::size_t(campo)], renglon, columna * 3 + 1);
    };
    const auto rotulo = [&](int campo) {
        auto* l = new QLabel(rotuloDe(estado.TxtFields[std::size_t(campo)].DataField), FrameTot);
        return l;
    };
    // Left column: the tabs, their discounts, the partial and the discount.
    fila(0, 0, lbldescServicios, 14);
    fila(1, 0, lbldescArticulos, 15);
    fila(2, 0, LblOtrosConceptos, 16);
    fila(3, 0, lblPorcDto[0], 29);
    fila(4, 0, lblPorcDto[1], 30);
    fila(5, 0, lblPorcDto[2], 31);
    fila(6, 0, new QLabel(QStringLiteral("Dto. Servicios"), FrameTot), 32);
    fila(7, 0, new QLabel(QStringLiteral("Dto. Artículos"), FrameTot), 33);
    fila(8, 0, new QLabel(QStringLiteral("Dto. Otros"), FrameTot), 34);
    fila(9, 0, lblTotales[0], 0);
    fila(10, 0, rotulo(1), 1);
    fila(11, 0, rotulo(2), 2);
    fila(12, 0, lblTotales[1], 13);
    // Right column: nets, rates, taxes and the total.
    fila(0, 1, lblTotales[8], 10);
    fila(1, 1, lblTotales[9], 11);
    fila(2, 1, rotulo(3), 3);
    fila(3, 1, lblTotales[3], 4);
    fila(4, 1, rotulo(5), 5);
    fila(5, 1, lblTotales[4], 6);
    fila(6, 1, lblTotales[21], 27);
    rejilla->addWidget(TxtFields[28], 6, 5);
    fila(7, 1, lblTotales[2], 35);
    rejilla->addWidget(TxtFields[36], 7, 5);
    fila(8, 1, lblTotales[7], 9);
    fila(9, 1, lblTotales[5], 7);
    fila(10, 1, lblTotales[6], 8);
    // The captions this window has no row for stay out of sight instead of
    // piling up in the frame's corner.
    for (QLabel* l : lblTotales)
        if (rejilla->indexOf(l) < 0) {
            l->setProperty("SinFila", true);
            l->hide();
        }
    fila(11, 1, rotulo(37), 37);
    fila(12, 1, rotulo(12), 12);
    // The cascaded discounts of supplier vouchers.
    auto* multiples = new QGroupBox(QStringLiteral("Descuentos Múltiples"), tab0);
    auto* rejillaM = new QGridLayout(multiples);
    for (int i = 0; i < 5; ++i) {
        rejillaM->addWidget(TxtFields[std::size_t(22 + i)], 0, i);
        rejillaM->addWidget(TxtFields[std::size_t(17 + i)], 1, i);
    }
    rejillaM->addWidget(new QLabel(QStringLiteral("DESCUENTO OBTENIDO"), multiples), 2, 0, 1, 2);
    rejillaM->addWidget(lblTotalDescontado, 2, 2);
    capa0->addWidget(multiples);
    ChkNoPasarACosto = new QCheckBox(QStringLiteral("** sin uso aqui ** No trasladar el Dto Total a Costos"), tab0);
    ChkNoPasarACosto->setObjectName(QStringLiteral("ChkNoPasarACosto"));
    ChkNoPasarACosto->setVisible(false);
    SSTab1->addTab(tab0, QStringLiteral("Totales"));

    // ---- tab 1: the payments
    auto* tab1 = new QWidget;
    auto* capa1 = new QVBoxLayout(tab1);
    auto* entrada = new QHBoxLayout;
    TxtAux1 = new QLineEdit(tab1);
    TxtAux1->setObjectName(QStringLiteral("TxtAux1"));
    TxtAux2 = new QLineEdit(tab1);
    TxtAux2->setObjectName(QStringLiteral("TxtAux2"));
    LblDescAux = new QLabel(tab1);
    LblDescAux->setObjectName(QStringLiteral("LblDescAux"));
    LBLTOTAL = new QLabel(tab1);
    LBLTOTAL->setObjectName(QStringLiteral("LBLTOTAL"));
    lblVuelto = new QLabel(tab1);
    lblVuelto->setObjectName(QStringLiteral("lblVuelto"));
    lblVuelto->setAutoFillBackground(true);
    for (QLineEdit* caja : {TxtAux1, TxtAux2}) {
        platform::ui::ControlInfo info;
        info.Name = caja->objectName();
        info.DataField = caja == TxtAux1 ? estado.TxtAux1.DataField : estado.TxtAux2.DataField;
        info.Content = caja == TxtAux1 ? platform::ui::ContentKind::Upper : platform::ui::ContentKind::Number;
        platform::ui::setControlInfo(caja, info);
    }
    entrada->addWidget(TxtAux1);
    entrada->addWidget(TxtAux2);
    entrada->addWidget(LblDescAux, 1);
    capa1->addLayout(entrada);
    auto* banners = new QHBoxLayout;
    banners->addWidget(LBLTOTAL);
    banners->addWidget(lblVuelto);
    capa1->addLayout(banners);
    MSFlexGrid2.setFixedCols(0);
    MSFlexGrid2.setWidth(6735);
    VistaGrilla2 = new platform::FlexGridView(MSFlexGrid2, tab1);
    VistaGrilla2->setObjectName(QStringLiteral("MSFlexGrid2"));
    capa1->addWidget(VistaGrilla2, 1);
    txtEdit2 = new QLineEdit(VistaGrilla2);
    txtEdit2->setObjectName(QStringLiteral("txtEdit2"));
    txtEdit2->setVisible(false);
    auto* FrmTotales = new QGroupBox(QStringLiteral("TOTALES"), tab1);
    auto* rejillaT = new QGridLayout(FrmTotales);
    const auto caja = [&](const char* nombre, const char* titulo, int renglon, int columna) {
        auto* c = new QLineEdit(FrmTotales);
        c->setObjectName(QLatin1String(nombre));
        c->setReadOnly(true);
        c->setAlignment(Qt::AlignRight);
        rejillaT->addWidget(new QLabel(QString::fromUtf8(titulo), FrmTotales), renglon, columna * 2);
        rejillaT->addWidget(c, renglon, columna * 2 + 1);
        return c;
    };
    TxtTot_Debitos = caja("TxtTot_Debitos", "Comprobantes", 0, 0);
    TxtTot_Creditos = caja("TxtTot_Creditos", "Anticipos/N.Creditos Aplicados", 1, 0);
    TxtTot_Descuentos = caja("TxtTot_Descuentos", "Importe Descuentos Otorgados", 2, 0);
    TxtTot_Cobrado = caja("TxtTot_Cobrado", "Total Medios de Pago", 0, 1);
    TxtImporteRecargo = caja("TxtImporteRecargo", "Recargo", 1, 1);
    TxtAnticipo = caja("TxtAnticipo", "Anticipo a Generar", 2, 1);
    capa1->addWidget(FrmTotales);
    auto* pie1 = new QHBoxLayout;
    CmdConsulta = new QPushButton(QStringLiteral("[F5] Consultar"), tab1);
    CmdConsulta->setObjectName(QStringLiteral("CmdConsulta"));
    CmdConsulta->setAutoDefault(false);
    CmdCorrigeTJ = new QPushButton(QStringLiteral("&Corrige"), tab1);
    CmdCorrigeTJ->setObjectName(QStringLiteral("CmdCorrigeTJ"));
    CmdCorrigeTJ->setAutoDefault(false);
    connect(CmdCorrigeTJ, &QPushButton::clicked, this, [this] { CmdCorrigeTJ_Click(); });
    ChkImprimeCobranza = new QCheckBox(QStringLiteral("&Imprimir Recibo"), tab1);
    ChkImprimeCobranza->setObjectName(QStringLiteral("ChkImprimeCobranza"));
    pie1->addWidget(CmdConsulta);
    pie1->addWidget(CmdCorrigeTJ);
    pie1->addWidget(ChkImprimeCobranza);
    pie1->addStretch(1);
    capa1->addLayout(pie1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    SSTab1->addTab(tab1, QStringLiteral("Medios de Pago"));

    // ---- the buttons under the tabs
    auto* FrmBtn = new QHBoxLayout;
    CmdAceptar = new QPushButton(QStringLiteral("[F2]  Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdCancelar = new QPushButton(QStringLiteral("[ESC] Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    // Enter commits a field; it never presses a button by default.
    for (QPushButton* b : {CmdAceptar, CmdCancelar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    FrmBtn->addStretch(1);
    FrmBtn->addWidget(CmdAceptar);
    FrmBtn->addWidget(CmdCancelar);
    principal->addLayout(FrmBtn);

    // Focus order of tab 0 by the designed tab indexes.
    std::vector<int> orden(pagos::CantidadCamposTotales);
    for (int i = 0; i < pagos::CantidadCamposTotales; ++i)
        orden[std::size_t(i)] = i;
    std::sort(orden.begin(), orden.end(), [](int a, int b) { return ordenTab[a] < ordenTab[b]; });
    for (std::size_t k = 1; k < orden.size(); ++k)
        QWidget::setTabOrder(TxtFields[std::size_t(orden[k - 1])], TxtFields[std::size_t(orden[k])]);
    QWidget::setTabOrder(TxtFields[std::size_t(orden.back())], CmdAceptar);
    QWidget::setTabOrder(CmdAceptar, CmdCancelar);
    Refrescar();
}

int FrmMvVentasTotales::AnchoTexto(const QString& muestra)
{
    return platform::ui::Twips(*this).twips(fontMetrics().horizontalAdvance(muestra));
}

void FrmMvVentasTotales::Refrescar()
{
    if (refrescando_)
        return;
    refrescando_ = true;
    for (int i = 0; i < pagos::CantidadCamposTotales; ++i) {
        QLineEdit* w = TxtFields[std::size_t(i)];
        const pagos::Control& c = estado.TxtFields[std::size_t(i)];
        if (w->text() != c.Text)
            w->setText(c.Text);
        w->setReadOnly(c.Locked);
        w->setEnabled(c.Enabled);
        w->setVisible(c.Visible);
        QPalette paleta = w->palette();
        paleta.setColor(QPalette::Base, colorDe(c.BackColor));
        paleta.setColor(QPalette::Text, colorDe(c.ForeColor));
        w->setPalette(paleta);
    }
    const auto etiqueta = [&](const QString& nombre, QLabel* l) {
        const auto it = estado.etiquetas.find(nombre);
        if (it == estado.etiquetas.end() || !l)
            return;
        const pagos::Etiqueta& e = it->second;
        l->setText(e.Caption);
        QFont f = l->font();
        f.setBold(e.FontBold);
        f.setItalic(e.FontItalic);
        f.setPointSizeF(e.FontSize);
        l->setFont(f);
        QPalette paleta = l->palette();
        paleta.setColor(QPalette::WindowText, colorDe(e.ForeColor));
        if (l == lblVuelto)
            paleta.setColor(QPalette::Window, colorDe(e.BackColor));
        l->setPalette(paleta);
        if (Cargado())
            l->setVisible(e.Visible && !l->property("SinFila").toBool());
    };
    for (int i = 0; i < 22; ++i)
        etiqueta(QStringLiteral("lblTotales(%1)").arg(i), lblTotales[std::size_t(i)]);
    for (int i = 0; i < 3; ++i)
        etiqueta(QStringLiteral("lblPorcDto(%1)").arg(i), lblPorcDto[std::size_t(i)]);
    etiqueta(QStringLiteral("lbldescServicios"), lbldescServicios);
    etiqueta(QStringLiteral("lbldescArticulos"), lbldescArticulos);
    etiqueta(QStringLiteral("LblOtrosConceptos"), LblOtrosConceptos);
    etiqueta(QStringLiteral("lblTotalDescontado"), lblTotalDescontado);
    etiqueta(QStringLiteral("LBLTOTAL"), LBLTOTAL);
    etiqueta(QStringLiteral("lblVuelto"), lblVuelto);
    etiqueta(QStringLiteral("LblDescAux"), LblDescAux);
    const auto caja = [](QLineEdit* w, const pagos::Control& c) {
        if (w->text() != c.Text)
            w->setText(c.Text);
    };
    caja(TxtTot_Debitos, estado.TxtTot_Debitos);
    caja(TxtTot_Cobrado, estado.TxtTot_Cobrado);
    caja(TxtTot_Creditos, estado.TxtTot_Creditos);
    caja(TxtTot_Descuentos, estado.TxtTot_Descuentos);
    caja(TxtImporteRecargo, estado.TxtImporteRecargo);
    caja(TxtAnticipo, estado.TxtAnticipo);
    caja(TxtAux1, estado.TxtAux1);
    caja(TxtAux2, estado.TxtAux2);
    caja(txtEdit2, estado.txtEdit2);
    txtEdit2->setVisible(estado.txtEdit2.Visible && Cargado());
    ChkNoPasarACosto->setChecked(estado.ChkNoPasarACosto == QLatin1String("1"));
    ChkImprimeCobranza->setChecked(estado.ChkImprimeCobranza);
    SSTab1->setTabVisible(1, estado.Tab1Visible);
    if (SSTab1->currentIndex() != estado.TabActual && SSTab1->isTabVisible(estado.TabActual))
        SSTab1->setCurrentIndex(estado.TabActual);
    setWindowTitle(estado.Caption);
    CmdCorrigeTJ->setVisible(estado.CmdCorrigeTJVisible);
    refrescando_ = false;
}

void FrmMvVentasTotales::recogeTextos()
{
    for (int i = 0; i < pagos::CantidadCamposTotales; ++i)
        estado.TxtFields[std::size_t(i)].Text = TxtFields[std::size_t(i)]->text();
    estado.TxtAux1.Text = TxtAux1->text();
    estado.TxtAux2.Text = TxtAux2->text();
    estado.txtEdit2.Text = txtEdit2->text();
    estado.ChkImprimeCobranza = ChkImprimeCobranza->isChecked();
}

void FrmMvVentasTotales::Show()
{
    Carga();
    CorvPrint2::PosicionarFormulario(*this, false);
    Refrescar();
    sesion.services.dialogs->showModal(*this, QStringLiteral("FrmMvVentasTotales"));
    // Closed by its frame or hidden: the display ends here either way.
    if (isVisible())
        QDialog::hide();
}

void FrmMvVentasTotales::Hide()
{
    PantallaCobro::Hide();
    QDialog::hide();
}

void FrmMvVentasTotales::Unload()
{
    PantallaCobro::Unload();
    QDialog::hide();
    mostrada_ = false;
}

void FrmMvVentasTotales::CalcularTotales(bool CalcularIVA, bool RecalculaNeto)
{
    pagos::CalcularTotales(estado, CalcularIVA, RecalculaNeto);
    Refrescar();
}

void FrmMvVentasTotales::InicializaGrids()
{
    const platform::ui::Twips twips(*this);
    ModMediosDePago::InicializaGridsMP(MSFlexGrid2, [this, twips](const QString& muestra) {
        return twips.twips(fontMetrics().horizontalAdvance(muestra));
    }, sesion);
    MSFlexGrid2.Refresh();
    estado.txtEdit2.Visible = false;
    Refrescar();
}

void FrmMvVentasTotales::MediosPagoDefault()
{
    pagos::MediosPagoDefault(estado, ep);
    Refrescar();
}

void FrmMvVentasTotales::ObtieneTotales(bool& lerror)
{
    pagos::ObtieneTotales(estado, lerror);
    Refrescar();
}

void FrmMvVentasTotales::BlanqueaFila(platform::FlexGridModel& grid, int fila, int desde)
{
    ModMediosDePago::BlanqueaFila(grid, fila, desde);
}

void FrmMvVentasTotales::CampoValida(pagos::Control& Texto)
{
    pagos::CampoValida(estado, Texto);
    Refrescar();
}

void FrmMvVentasTotales::Resalta(int lIndex, bool Resaltado)
{
    pagos::Resalta(estado, lIndex, Resaltado);
    Refrescar();
}

void FrmMvVentasTotales::alAcceder(Acceso, const QString&, const QString&)
{
    // The opening waits for the engine's first use of a control (or the
    // display): the engine sets its input values before that.
}

void FrmMvVentasTotales::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    pagos::Activa(estado);
    if (!mostrada_) {
        mostrada_ = true;
        alMostrar();
        Refrescar();
    }
}

void FrmMvVentasTotales::changeEvent(QEvent* evento)
{
    QDialog::changeEvent(evento);
    if (evento->type() == QEvent::ActivationChange && isActiveWindow())
        pagos::Activa(estado);
}

void FrmMvVentasTotales::closeEvent(QCloseEvent* evento)
{
    // Closing by the frame is a cancel.
    pAcepto.interno() = false;
    QDialog::closeEvent(evento);
}

} // namespace ventanas
