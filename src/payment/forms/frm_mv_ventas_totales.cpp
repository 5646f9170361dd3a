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
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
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

// The property naming, on a row caption, the engine's label it shows.
constexpr const char* kEtiquetaDelMotor = "pdvEtiquetaDelMotor";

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
        const int solapa = w == TxtAux1 || w == TxtAux2 ? 1 : estado.IndiceCampo(nombre) >= 0 ? 0 : -1;
        if (CambiandoSolapa()) {
            // A box of the page being left (its code committed as the focus
            // leaves it) keeps the switch going: the engine sets the new
            // page's focus once the switch is told.
            if (solapa >= 0 && solapa != SSTab1->currentIndex())
                return;
        } else if (solapa >= 0) {
            SSTab1->setCurrentIndex(solapa);
        }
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

FabricaPantallaTotales FrmMvVentasTotales::Fabrica(Session& sesion)
{
    return [&sesion]() -> std::unique_ptr<::PantallaTotales> {
        return std::make_unique<FrmMvVentasTotales>(sesion);
    };
}

void FrmMvVentasTotales::Precalienta(Session& sesion)
{
    FrmMvVentasTotales pantalla(sesion);
    pantalla.ensurePolished();
    // The image is what a window's backing store paints into; the tab the
    // screen does not show first is painted on its own.
    QImage lienzo(pantalla.size(), QImage::Format_ARGB32_Premultiplied);
    pantalla.render(&lienzo);
    for (int i = 0; i < pantalla.SSTab1->count(); ++i)
        if (QWidget* solapa = pantalla.SSTab1->widget(i); solapa && solapa != pantalla.SSTab1->currentWidget())
            solapa->render(&lienzo);
}

void FrmMvVentasTotales::construyeControles()
{
    const platform::ui::Twips twips(*this);
    resize(twips.px(9510), twips.px(6525));
    // The rows are packed close: the window keeps its designed size with the
    // most rows either tab can show.
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(4, 4, 4, 4);
    principal->setSpacing(3);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    principal->addWidget(SSTab1, 1);
    construyeSolapaTotales();
    construyeSolapaPagos();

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

void FrmMvVentasTotales::construyeSolapaTotales()
{
    auto* tab0 = new QWidget;
    tab0->setObjectName(QStringLiteral("SolapaTotales"));
    auto* capa0 = new QVBoxLayout(tab0);
    capa0->setContentsMargins(3, 3, 3, 3);
    auto* FrameTot = new QGroupBox(tab0);
    FrameTot->setObjectName(QStringLiteral("FrameTot"));
    capa0->addWidget(FrameTot);
    auto* rejilla = new QGridLayout(FrameTot);
    rejilla->setContentsMargins(6, 3, 6, 3);
    rejilla->setVerticalSpacing(1);
    rejilla->setHorizontalSpacing(6);
    // A field is as tall as its text and its frame, no taller: thirteen rows
    // of fields fit the tab.
    const int altoCaja = fontMetrics().height() + 4;
    // Each label the engine writes carries the engine's name for it.
    const auto etiquetaDelMotor = [&](const QString& nombreObjeto, const QString& nombreMotor, const QString& texto) {
        auto* l = new QLabel(texto, FrameTot);
        l->setObjectName(nombreObjeto);
        l->setProperty(kEtiquetaDelMotor, nombreMotor);
        return l;
    };
    for (int i = 0; i < 22; ++i)
        lblTotales[std::size_t(i)] = etiquetaDelMotor(QStringLiteral("lblTotales_%1").arg(i),
                                                      QStringLiteral("lblTotales(%1)").arg(i), {});
    // The per-tab discount rates keep the captions drawn here: the engine
    // shows and hides them, never writes them.
    const char* const porcentajesPorSolapa[] = {"Dto. % Servicios", "Dto. % Artículos", "Dto. % Otros"};
    for (int i = 0; i < 3; ++i) {
        lblPorcDto[std::size_t(i)] = etiquetaDelMotor(QStringLiteral("lblPorcDto_%1").arg(i),
                                                      QStringLiteral("lblPorcDto(%1)").arg(i),
                                                      QString::fromUtf8(porcentajesPorSolapa[i]));
        lblPorcDto[std::size_t(i)]->setProperty("CaptionDelDiseno", true);
    }
    lbldescServicios = etiquetaDelMotor(QStringLiteral("lbldescServicios"), QStringLiteral("lbldescServicios"), {});
    lbldescArticulos = etiquetaDelMotor(QStringLiteral("lbldescArticulos"), QStringLiteral("lbldescArticulos"), {});
    LblOtrosConceptos = etiquetaDelMotor(QStringLiteral("LblOtrosConceptos"), QStringLiteral("LblOtrosConceptos"), {});
    lblAlicIva2 = lblTotales[21];
    lblAlicIva3 = lblTotales[2];
    for (int i = 0; i < pagos::CantidadCamposTotales; ++i) {
        auto* caja = new QLineEdit(FrameTot);
        const pagos::Control& c = estado.TxtFields[std::size_t(i)];
        caja->setObjectName(QStringLiteral("TxtFields_%1").arg(i));
        caja->setAlignment(Qt::AlignRight);
        caja->setFixedHeight(altoCaja);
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
    // Rows: the label the field highlights (or a caption of its own), then
    // the field. The caption goes and comes with its row's fields.
    const auto fila = [&](int renglon, int columna, QLabel* rotulo, std::initializer_list<int> campos) {
        int columnaCampo = columna * 3 + 1;
        if (rotulo) {
            rejilla->addWidget(rotulo, renglon, columna * 3);
            rotulosDeFila_.push_back({rotulo, std::vector<int>(campos)});
        }
        for (int campo : campos)
            rejilla->addWidget(TxtFields[std::size_t(campo)], renglon, columnaCampo++);
    };
    const auto rotulo = [&](int campo) {
        return new QLabel(rotuloDe(estado.TxtFields[std::size_t(campo)].DataField), FrameTot);
    };
    // Left column: the tabs' subtotals, their discounts, the partial and the
    // discount.
    fila(0, 0, lbldescServicios, {14});
    fila(1, 0, lbldescArticulos, {15});
    fila(2, 0, LblOtrosConceptos, {16});
    fila(3, 0, lblPorcDto[0], {29});
    fila(4, 0, lblPorcDto[1], {30});
    fila(5, 0, lblPorcDto[2], {31});
    fila(6, 0, new QLabel(QStringLiteral("Dto. Servicios"), FrameTot), {32});
    fila(7, 0, new QLabel(QStringLiteral("Dto. Artículos"), FrameTot), {33});
    fila(8, 0, new QLabel(QStringLiteral("Dto. Otros"), FrameTot), {34});
    fila(9, 0, lblTotales[0], {0});
    fila(10, 0, rotulo(1), {1});
    fila(11, 0, rotulo(2), {2});
    fila(12, 0, lblTotales[1], {13});
    // Right column: nets, rates, taxes and the total; the additional rates
    // carry their amount beside the rate.
    fila(0, 1, lblTotales[8], {10});
    fila(1, 1, lblTotales[9], {11});
    fila(2, 1, rotulo(3), {3});
    fila(3, 1, lblTotales[3], {4});
    fila(4, 1, rotulo(5), {5});
    fila(5, 1, lblTotales[4], {6});
    fila(6, 1, lblTotales[21], {27, 28});
    fila(7, 1, lblTotales[2], {35, 36});
    fila(8, 1, lblTotales[7], {9});
    fila(9, 1, lblTotales[5], {7});
    fila(10, 1, lblTotales[6], {8});
    fila(11, 1, rotulo(37), {37});
    fila(12, 1, rotulo(12), {12});
    // The captions this window has no row for stay out of sight instead of
    // piling up in the frame's corner.
    for (QLabel* l : lblTotales)
        if (rejilla->indexOf(l) < 0) {
            l->setProperty("SinFila", true);
            l->hide();
        }
    // The rows stay together at the top when some are off.
    rejilla->setRowStretch(13, 1);
    rejilla->setColumnStretch(1, 1);
    rejilla->setColumnStretch(4, 1);
    rejilla->setColumnMinimumWidth(2, 6);

    // The cascaded discounts of supplier vouchers take the rows of the
    // per-tab discounts, which supplier vouchers never show: one row a step,
    // its rate then its amount.
    FrameMultiples = new QGroupBox(QStringLiteral("Descuentos Múltiples"), FrameTot);
    FrameMultiples->setObjectName(QStringLiteral("FrameMultiples"));
    auto* rejillaM = new QGridLayout(FrameMultiples);
    rejillaM->setContentsMargins(4, 2, 4, 2);
    rejillaM->setVerticalSpacing(1);
    for (int i = 0; i < 5; ++i) {
        rejillaM->addWidget(new QLabel(QStringLiteral("%1°").arg(i + 1), FrameMultiples), i, 0);
        rejillaM->addWidget(TxtFields[std::size_t(22 + i)], i, 1);
        rejillaM->addWidget(TxtFields[std::size_t(17 + i)], i, 2);
    }
    lblTotalDescontado = new QLabel(FrameMultiples);
    lblTotalDescontado->setObjectName(QStringLiteral("lblTotalDescontado"));
    rejillaM->addWidget(new QLabel(QStringLiteral("DESCUENTO OBTENIDO"), FrameMultiples), 5, 0, 1, 2);
    rejillaM->addWidget(lblTotalDescontado, 5, 2);
    rejilla->addWidget(FrameMultiples, 3, 0, 6, 2);
    FrameMultiples->hide();
    ChkNoPasarACosto = new QCheckBox(QStringLiteral("** sin uso aqui ** No trasladar el Dto Total a Costos"), tab0);
    ChkNoPasarACosto->setObjectName(QStringLiteral("ChkNoPasarACosto"));
    ChkNoPasarACosto->setVisible(false);
    SSTab1->addTab(tab0, QStringLiteral("&Totales"));
}

void FrmMvVentasTotales::construyeSolapaPagos()
{
    auto* tab1 = new QWidget;
    tab1->setObjectName(QStringLiteral("SolapaPagos"));
    auto* capa1 = new QVBoxLayout(tab1);
    capa1->setContentsMargins(3, 3, 3, 3);
    capa1->setSpacing(3);
    QFont grande(QStringLiteral("Arial"), 18);
    grande.setBold(true);
    QFont mediana(QStringLiteral("Arial"), 12);
    mediana.setBold(true);

    // The total to collect and what is missing or the change, side by side
    // across the top.
    LBLTOTAL = new QLabel(QStringLiteral("Total   0.00"), tab1);
    LBLTOTAL->setObjectName(QStringLiteral("LBLTOTAL"));
    lblVuelto = new QLabel(tab1);
    lblVuelto->setObjectName(QStringLiteral("lblVuelto"));
    for (QLabel* banner : {LBLTOTAL, lblVuelto}) {
        banner->setFont(grande);
        banner->setAlignment(Qt::AlignCenter);
        banner->setAutoFillBackground(true);
        banner->setMinimumWidth(0);
        banner->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    QPalette paletaTotal = LBLTOTAL->palette();
    paletaTotal.setColor(QPalette::Window, colorDe(0x400000));
    paletaTotal.setColor(QPalette::WindowText, Qt::white);
    LBLTOTAL->setPalette(paletaTotal);
    auto* banners = new QHBoxLayout;
    banners->addWidget(LBLTOTAL, 1);
    banners->addWidget(lblVuelto, 1);
    capa1->addLayout(banners);

    // The code, the amount and the account's description, with the look-up,
    // the card correction and the receipt's choice at hand.
    auto* entrada = new QHBoxLayout;
    TxtAux1 = new QLineEdit(tab1);
    TxtAux1->setObjectName(QStringLiteral("TxtAux1"));
    TxtAux2 = new QLineEdit(tab1);
    TxtAux2->setObjectName(QStringLiteral("TxtAux2"));
    LblDescAux = new QLabel(QStringLiteral("..."), tab1);
    LblDescAux->setObjectName(QStringLiteral("LblDescAux"));
    LblDescAux->setFont(mediana);
    LblDescAux->setAutoFillBackground(true);
    LblDescAux->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette paletaDesc = LblDescAux->palette();
    paletaDesc.setColor(QPalette::Window, Qt::white);
    LblDescAux->setPalette(paletaDesc);
    for (QLineEdit* caja : {TxtAux1, TxtAux2}) {
        caja->setFont(mediana);
        caja->setFixedSize(QFontMetrics(mediana).horizontalAdvance(QLatin1Char('0')) * 10,
                           QFontMetrics(mediana).height() + 6);
        platform::ui::ControlInfo info;
        info.Name = caja->objectName();
        info.DataField = caja == TxtAux1 ? estado.TxtAux1.DataField : estado.TxtAux2.DataField;
        info.Content = caja == TxtAux1 ? platform::ui::ContentKind::Upper : platform::ui::ContentKind::Number;
        platform::ui::setControlInfo(caja, info);
    }
    CmdConsulta = new QPushButton(QStringLiteral("[F5] Consultar"), tab1);
    CmdConsulta->setObjectName(QStringLiteral("CmdConsulta"));
    CmdConsulta->setAutoDefault(false);
    CmdCorrigeTJ = new QPushButton(QStringLiteral("&Corrige"), tab1);
    CmdCorrigeTJ->setObjectName(QStringLiteral("CmdCorrigeTJ"));
    CmdCorrigeTJ->setAutoDefault(false);
    connect(CmdCorrigeTJ, &QPushButton::clicked, this, [this] { CmdCorrigeTJ_Click(); });
    entrada->addWidget(TxtAux1);
    entrada->addWidget(TxtAux2);
    entrada->addWidget(LblDescAux, 1);
    ChkImprimeCobranza = new QCheckBox(QStringLiteral("&Imprimir Recibo"), tab1);
    ChkImprimeCobranza->setObjectName(QStringLiteral("ChkImprimeCobranza"));
    entrada->addWidget(CmdConsulta);
    entrada->addWidget(CmdCorrigeTJ);
    entrada->addWidget(ChkImprimeCobranza);
    capa1->addLayout(entrada);

    // The quick buttons, two columns of five down the left edge, each code
    // in a strip along the top of its button and the picture below it, so
    // that the code never covers the picture; the payment grid takes the rest.
    auto* medio = new QHBoxLayout;
    auto* izquierda = new QVBoxLayout;
    auto* botones = new QGridLayout;
    botones->setSpacing(2);
    QFont letraCodigo(QStringLiteral("Arial"), 9);
    letraCodigo.setBold(true);
    // Five rows of buttons fit beside the payment grid without growing the
    // window: each 55 × 39, a strip of 13 for the code over a picture of
    // 55 × 26, the pictures' 80 × 48 stretched.
    const int franja = 13;
    const QSize tamanoBoton(55, 39);
    for (int i = 0; i < 10; ++i) {
        auto* img = new QLabel(tab1);
        img->setObjectName(QStringLiteral("ImgMP(%1)").arg(i));
        img->setScaledContents(true);
        // A scaled picture fills the label's contents, which begin under the strip.
        img->setContentsMargins(0, franja, 0, 0);
        img->setFixedSize(tamanoBoton);
        auto* cod = new QLabel(QStringLiteral("1"), img);
        cod->setObjectName(QStringLiteral("LblCod(%1)").arg(i));
        cod->setFont(letraCodigo);
        cod->setAttribute(Qt::WA_TranslucentBackground);
        cod->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        cod->setGeometry(2, 0, tamanoBoton.width() - 2, franja);
        botones->addWidget(img, i / 2, i % 2);
        ImgMP[std::size_t(i)] = img;
        LblCod[std::size_t(i)] = cod;
    }
    izquierda->addLayout(botones);
    izquierda->addStretch(1);
    medio->addLayout(izquierda);
    MSFlexGrid2.setFixedCols(0);
    MSFlexGrid2.setWidth(6735);
    VistaGrilla2 = new platform::FlexGridView(MSFlexGrid2, tab1);
    VistaGrilla2->setObjectName(QStringLiteral("MSFlexGrid2"));
    VistaGrilla2->setMinimumSize(0, 0);
    // The columns are counted in characters of the grid's type: at the
    // design's 8 points every column up to the amount fits beside the
    // quick buttons.
    QFont letraGrilla = VistaGrilla2->font();
    letraGrilla.setPointSizeF(8);
    VistaGrilla2->setFont(letraGrilla);
    medio->addWidget(VistaGrilla2, 1);
    capa1->addLayout(medio, 1);
    // The cell editor floats over the grid's current cell, a child of the
    // tab as the grid is, so the cell's place in the grid plus the grid's
    // place is the editor's.
    txtEdit2 = new QLineEdit(tab1);
    txtEdit2->setObjectName(QStringLiteral("txtEdit2"));
    txtEdit2->setFrame(false);
    txtEdit2->setProperty("pdvFlotaSobreHermanos", true);
    txtEdit2->setVisible(false);

    auto* FrmTotales = new QGroupBox(QStringLiteral("TOTALES"), tab1);
    FrmTotales->setObjectName(QStringLiteral("FrmTotales"));
    auto* rejillaT = new QGridLayout(FrmTotales);
    rejillaT->setContentsMargins(6, 2, 6, 2);
    rejillaT->setVerticalSpacing(1);
    const int altoCaja = fontMetrics().height() + 4;
    const auto caja = [&](const char* nombre, const char* titulo, int renglon, int columna) {
        auto* c = new QLineEdit(FrmTotales);
        c->setObjectName(QLatin1String(nombre));
        c->setReadOnly(true);
        c->setAlignment(Qt::AlignRight);
        c->setFixedHeight(altoCaja);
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
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    SSTab1->addTab(tab1, QStringLiteral("Carga de &Medios de pago"));
}

bool FrmMvVentasTotales::CambiandoSolapa() const
{
    return SSTab1->currentIndex() != solapaMostrada_;
}

void FrmMvVentasTotales::MuestraSolapa()
{
    // While the tab widget switches pages the focus moves from the old page
    // to the new one and runs this screen's handlers before the engine hears
    // of the switch; a switch back from here would leave the bar on one tab
    // and the page of the other. The switch is left to finish; its
    // currentChanged then tells the engine which tab is shown.
    if (CambiandoSolapa())
        return;
    if (SSTab1->currentIndex() != estado.TabActual && estado.TabActual < SSTab1->count()
        && SSTab1->isTabVisible(estado.TabActual))
        SSTab1->setCurrentIndex(estado.TabActual);
}

int FrmMvVentasTotales::AnchoTexto(const QString& muestra)
{
    // The widths are the payment grid's columns: measured in the grid's type.
    return platform::ui::Twips(*this).twips(VistaGrilla2->fontMetrics().horizontalAdvance(muestra));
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
        if (!l->property("CaptionDelDiseno").toBool())
            l->setText(e.Caption);
        // The banners and the description keep their design's large type and
        // colours; the payment tab paints the change banner's.
        if (l == LBLTOTAL || l == lblVuelto || l == LblDescAux)
            return;
        QFont f = l->font();
        f.setBold(e.FontBold);
        f.setItalic(e.FontItalic);
        f.setPointSizeF(e.FontSize);
        l->setFont(f);
        QPalette paleta = l->palette();
        paleta.setColor(QPalette::WindowText, colorDe(e.ForeColor));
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
    // A row's caption goes with its fields: the per-tab discounts and the
    // additional rates leave no orphan caption when they are off.
    for (const auto& [rotulo, campos] : rotulosDeFila_) {
        const bool algunCampo = std::any_of(campos.begin(), campos.end(), [&](int campo) {
            return estado.TxtFields[std::size_t(campo)].Visible;
        });
        if (!algunCampo)
            rotulo->setVisible(false);
        else if (!rotulo->property("SinFila").toBool()) {
            const auto it = estado.etiquetas.find(rotulo->property(kEtiquetaDelMotor).toString());
            rotulo->setVisible(it == estado.etiquetas.end() || !Cargado() || it->second.Visible);
        }
    }
    // The cascaded discounts show on the supplier vouchers that use them.
    FrameMultiples->setVisible(pEsProveedores.interno() && estado.mUsaMultiplesDescuentos);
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
    MuestraSolapa();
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
    ModMediosDePago::InicializaGridsMP(MSFlexGrid2, [this](const QString& muestra) { return AnchoTexto(muestra); },
                                       sesion);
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
