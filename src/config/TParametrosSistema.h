#pragma once

#include "Util/Currency.h"

#include <QString>

// The program-wide settings record. Start-up fills the first group from
// NFCE_CONFIGURACAO, Conectar the drawer fields from "Balanca.ini", and
// ConfiguracoesdoSistema the system settings from TBPARAMETROS. "SIM" tests are
// exact and case-sensitive.
class TParametrosSistema {
public:
    // Start-up settings (NFCE_CONFIGURACAO).
    QString TERMICA;
    QString DAVAUTO;
    QString RAZAOSOCIAL;
    QString CNPJCLIENTE;
    QString IECLIENTE;
    QString ENDERECO;
    QString BAIRRO;
    QString CIDADE;
    QString UFEMPRESA;
    QString TPTEF;
    QString TPGP;
    // IDs of the payment types allowed on pre-sale documents, joined by ",".
    QString TiposPagamentoDAV;

    // Cash drawer ("Balanca.ini", section "Balanca").
    QString ModeloGaveta;
    QString PortaGaveta;
    QString VelocidadeGaveta;
    QString UsaGaveta = "NAO"; // "SIM" or "NAO"

    // System settings (TBPARAMETROS).
    bool ITEM = false;
    bool COMANDA = false;
    bool CORTE = false;
    bool CANCOBRIGATORIO = false;
    QString PIZZAMAIOR;
    QString IMPCOMPLEMENTO;
    QString DESCONTAICMSPIS;
    QString TRANSFCOMPLETO;
    QString TOUCH;
    QString PERGPDV;
    QString USABINA;
    QString DAVCOZINHA;
    QString MOSTRACONSUMO;
    QString BLOQMESA;
    QString DIVGRUPO;
    QString MOSTRAREC;
    QString PERGDIVIDE;
    QString PERGDESCONTO;
    QString PERGTAXA;
    QString PERGCOUVER;
    double COUVERART = 0;
    Currency CONSUMACAO;
    QString SALTO1;
    QString PESQUISA;    // one character
    QString IMPD;        // one character
    int GRID = 16774120; // Windows colour value (0x00BBGGRR); negative: system colour index
    int SELECAO = 16761992;
    QString XMLCatraca;
    QString VendedorPadraoId;
    QString VendedorPadraoCodigo;
    QString VendedorPadraoNome;
};

// The operator's permission flags ("SIM" or "NAO"), filled by Permissoes from TBPERMISSOES.
struct TPermissoesUsuario {
    QString CK173 = "NAO"; // may cancel an item of an order
    QString CK174 = "NAO";
    QString CK176 = "NAO"; // may cancel tables
    QString CK177 = "NAO";
    QString CK120 = "NAO";
    QString CK121 = "NAO";
    QString CK122 = "NAO";
    QString CK123 = "NAO";
};
