#pragma once

#include "Util/Tela.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

// The place of the tables on a screen of a given size: R rows of 88 px bands,
// C = width / 90 columns (cut to 4 decimals), N = trunc(R × C) table numbers,
// icons every 90 px left to right; a table whose band is past R or 16 is not shown.
struct LayoutMapa {
    int linhas = 0;      // R
    double colunas = 0;  // C
    int numeroMesas = 0; // N
    struct Posicao {
        int numero = 0;
        int x = 0;
        int faixa = 0; // band, from 1
        bool visivel = false;
    };
    QList<Posicao> posicoes; // tables 1..N

    static LayoutMapa Calcula(int largura, int altura);
};

// "Controle de Mesas": the table map with its periodic refresh, blocking, and the
// doors to the order screens, the general map and the join dialog.
class TFrmMesas : public Tela {
    Q_OBJECT
    Q_PROPERTY(QString labelMensagens MEMBER labelMensagens NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Controle de Mesas";
    enum class Figura { Livre, Ocupada, Bloqueada };

    struct Mesa {
        int numero = 0;
        int x = 0, faixa = 0;
        bool visivel = false;
        QString valor = "0,00"; // "#,##0.00"
        Figura figura = Figura::Livre;
    };

    explicit TFrmMesas(QObject* pai = nullptr);

    // Builds the map for a screen of that size (the first activation), then starts the refresh.
    void Constroi(int largura, int altura);
    // Reads every table shown in one statement: value, picture and the counts.
    void Atualiza();
    // After a cancel, close or transfer: the table free, then the whole map refreshed.
    void ZeraMesa(int numero);

    void BloquearMesa(int numero);
    void DesbloquearMesa(int numero);
    // Opens the order screen of the table (keyboard or touch by the setting TOUCH).
    void AbreMesa(int numero);
    // The map's keys: F11 asks a table, F8 the general map, Ctrl+M joins, Escape closes.
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;
    void PerguntaMesa();
    void AbreMapaGeral();
    void JuntaMesasMapa();

    QString labelMensagens;
    QList<Mesa> Mesas; // 1..N
    LayoutMapa Layout;
    QStringList Paineis; // the status bar
    int Ocupadas = 0, Bloqueadas = 0;
    // Pre-sales of the last close, for the checkout.
    QList<int> PreVendas;
    // The message line at the last close ("Pedido N° ...").
    QTimer Temporizador;

    Mesa* Procura(int numero);

    // Set by the order screens after a close: the map closes and hands the pre-sale over.
    void MesaFechada(int npv, const QString& mensagem);

signals:
    void PreVendasProntas();

private:
    int m_ticks = 0;
};
