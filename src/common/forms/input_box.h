#pragma once
// The configurable question dialog: one line of text with a picture, a
// description and an optional mask, asked through the dialog service.

#include <QDialog>
#include <QString>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

class FrmInputBox : public QDialog {
    Q_OBJECT
public:
    explicit FrmInputBox(QWidget* parent = nullptr);

    bool pAcepto = false;

    QLabel* ImgPrincipal;
    QLabel* lblDescripcion;
    QLineEdit* txtfields;
    QPushButton* CmdAceptar;
    QPushButton* CmdCancelar;

    // Hidden holders of the pictures to choose from.
    QLabel* ImgCortaplumas;
    QLabel* ImgConfiguracion;
    QLabel* ImgCandado;
    QLabel* Imgusuarios;
    QLabel* imgLibro;
    QLabel* ImgDefecto;

    void CmdAceptar_Click();
    void CmdCancelar_Click();

    // Esc and the close box answer like Cancel.
    void reject() override;
};

class clsInputBox {
public:
    QString Titulo() const { return titulo_; }
    void setTitulo(const QString& v) { titulo_ = v; }
    QString TextoDetalle() const { return textoDetalle_; }
    void setTextoDetalle(const QString& v) { textoDetalle_ = v; }
    QString RespuestaDefault() const { return respuestaDefault_; }
    void setRespuestaDefault(const QString& v) { respuestaDefault_ = v; }
    QString PassWordChar() const { return passWordChar_; }
    void setPassWordChar(const QString& v) { passWordChar_ = v; }
    std::int16_t Icono() const { return icono_; }
    // Raises error 6 outside the 16-bit range.
    void setIcono(std::int32_t v);
    // Kept for callers; the entry box is always one line.
    bool Multiline() const { return multiline_; }
    void setMultiline(bool v) { multiline_ = v; }

    // What the user typed when the dialog was accepted, else "".
    QString Abrir();

private:
    QString titulo_;
    QString textoDetalle_;
    QString respuestaDefault_;
    QString passWordChar_;
    std::int16_t icono_ = 0;
    bool multiline_ = false;
};
