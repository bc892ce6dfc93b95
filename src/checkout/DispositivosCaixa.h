#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

class TFCaixa;

// The sale screen's devices: the scale and the serial barcode reader of the data
// module, and the drawer keys. Owned by the sale screen's commands.
//
// For item entry (a product with a scale code): when BalancaConfigurada(), call
// LeBalanca(). It reads one weight with the configured time-out; the weight lands in
// the screen's EditQuantidade (or its status in labelMensagens), the code line is
// emptied and focused, and BalancaLePeso is set. When the scale cannot be read it
// shows "Balança não conectada ou desligada!" and returns false; the quantity shown
// is left as it was.
class DispositivosCaixa : public QObject {
    Q_OBJECT
public:
    explicit DispositivosCaixa(TFCaixa& caixa);
    ~DispositivosCaixa() override;

    // Scale setting MODELO above 0.
    static bool BalancaConfigurada();
    // Reader setting USA "S".
    static bool LeitorConfigurado();

    // Configure and activate the data module's scale / reader from the session's
    // configuration. Throw ErroDispositivo when the device cannot be opened.
    void ConectaComBalanca();
    void ConectaComLeitorSerial();
    // Both, when configured, each failure shown with its notice; the sale goes on.
    void ConectaDispositivos();

    bool LeBalanca();
    // Ctrl+B: reads the scale when one is configured.
    void LePesoBalanca();

    // Ctrl+G on the sale screen (when UsaGaveta is "SIM"): the receipt printer's port;
    // with the focus in the code line, then also the drawer printer's own port.
    void AbreGavetaTeclado(bool focoNoCodigo);

    // A weight from the scale (also called by the scale during LeBalanca).
    void ACBrBAL1LePeso(double peso, const QString& resposta);
    // A code from the reader, or a click on the screen's background: enters the
    // reader's last code when the code line has the focus.
    void ACBrLCB1LeCodigo();

private:
    TFCaixa& m_caixa;
    QMetaObject::Connection m_pesoLido;
    QMetaObject::Connection m_codigoLido;
};
