#pragma once

// The simulator's script: one step per line, taken in order by each CRT, CHQ, ADM and
// CNC request (ATV, CNF and NCN take none). With the script used up every request is
// approved. A step is a word and options "name=value" (values without spaces; "_"
// stands for a space in texts):
//
//   aprova   [rede=REDECARD] [bandeira=MASTERCARD] [tipo=10] [parcelas=3] [vias=3|1|2|0]
//            [confirmacao=2|1] [valor=CENTS] [id=errado] [sem=012] [espera=MS]
//            [status=MS|nenhum] [incompleto] [duasetapas] [lf] [semaspas]
//   recusa   [mensagem=SALDO_INSUFICIENTE] (plus the options above)
//   pix      like aprova, with a QR code shown while the customer pays (espera=MS)
//   lixo     the response is garbage bytes
//   any step may first ask the checkout's operator:
//            [menu=A_VISTA,PARCELADO_LOJA] [titulo=FORMA_DE_PAGAMENTO] [selecionada=0]
//            [campo=QUANTIDADE_DE_PARCELAS] [minimo=1] [maximo=2] [tipocampo=1]
//            [mascara=...] [inicial=...] [oculto]
//            (an option with DEBITO makes a debit, with LOJ installments by the merchant;
//            the field named ...PARCELAS gives the installments; cancelled: refused)
//   # comment lines and empty lines are skipped

#include <QMap>
#include <QString>
#include <QStringList>

struct PassoRoteiro {
    QString Acao = QStringLiteral("aprova");
    QMap<QString, QString> Opcoes;

    bool Tem(const QString& nome) const { return Opcoes.contains(nome); }
    QString Opcao(const QString& nome, const QString& padrao = {}) const;
    int Inteiro(const QString& nome, int padrao) const;
};

class Roteiro {
public:
    // Reads the file; false with the reason when it cannot be read or a line is not understood.
    bool Carrega(const QString& arquivo, QString& erro);
    PassoRoteiro Proximo();

private:
    QList<PassoRoteiro> m_passos;
    int m_proximo = 0;
};
