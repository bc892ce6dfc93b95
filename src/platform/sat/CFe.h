#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

// The CF-e-SAT (model 59). The same object holds the data-entry fields the
// checkout fills before sending and, after an authorised sale, the document the
// SAT returned (computed values, key, number, date and time, signature of the QR code).
class CFe {
public:
    struct InfCFe {
        QString Id; // "CFe" + 44-digit key, set by the SAT
        QString versao;
        double versaoDadosEnt = 0.08;
        QString versaoSB;
    };

    struct Ide {
        int cUF = 0;
        int cNF = 0;
        int mod = 59;
        int nserieSAT = 0;
        int nCFe = 0;
        QDate dEmi;
        QTime hEmi;
        int cDV = 0;
        int tpAmb = 0;
        QString CNPJ; // software house
        QString signAC;
        QString assinaturaQRCODE;
        int numeroCaixa = 0;
    };

    struct Endereco {
        QString xLgr, nro, xCpl, xBairro, xMun, CEP, UF;
    };

    struct Emit {
        QString CNPJ, xNome, xFant;
        Endereco enderEmit;
        QString IE, IM;
        int cRegTrib = 0;      // 1 Simples Nacional, 3 regime normal
        int cRegTribISSQN = 0; // 0 = not sent
        bool indRatISSQN = false;
    };

    struct Dest {
        QString CNPJCPF; // digits: 14 = CNPJ, 11 = CPF, empty = no buyer
        QString xNome;
    };

    struct ObsFiscoDet {
        QString xCampoDet, xTextoDet;
    };

    struct Prod {
        QString cProd, cEAN, xProd, NCM, CFOP, uCom;
        double qCom = 0;
        double vUnCom = 0;
        bool EhCombustivel = false; // unit price with three decimals
        QString indRegra = QStringLiteral("A");
        double vDesc = 0, vOutro = 0;
        double vProd = 0, vItem = 0, vRatDesc = 0, vRatAcr = 0; // computed by the SAT
        QList<ObsFiscoDet> obsFiscoDet;
    };

    // ICMS00 / ICMS40 by CST (regime normal), ICMSSN102 / ICMSSN900 by CSOSN (Simples Nacional).
    struct ICMS {
        int Orig = 0;
        QString CST, CSOSN;
        double pICMS = 0;
        double vICMS = 0;
    };

    // Written instead of ICMS when cNatOp is filled.
    struct ISSQN {
        double vDeducISSQN = 0, vAliq = 0;
        QString cMunFG, cListServ, cServTribMun, cNatOp;
        int indIncFisc = 2;
        double vBC = 0, vISSQN = 0;
    };

    // PIS and COFINS groups by CST; the ST groups are written when they carry a base.
    struct PIS {
        QString CST;
        double vBC = 0, pPIS = 0, qBCProd = 0, vAliqProd = 0;
        double vPIS = 0;
    };
    struct COFINS {
        QString CST;
        double vBC = 0, pCOFINS = 0, qBCProd = 0, vAliqProd = 0;
        double vCOFINS = 0;
    };

    struct Imposto {
        double vItem12741 = 0;
        ICMS icms;
        ISSQN issqn;
        PIS pis, pisST;
        COFINS cofins, cofinsST;
        bool TemISSQN() const { return !issqn.cNatOp.isEmpty(); }
    };

    struct Det {
        int nItem = 0;
        Prod prod;
        Imposto imposto;
        QString infAdProd;
    };

    struct ICMSTot {
        double vICMS = 0, vProd = 0, vDesc = 0, vPIS = 0, vCOFINS = 0, vPISST = 0, vCOFINSST = 0, vOutro = 0;
    };
    struct ISSQNtot {
        double vBC = 0, vISS = 0, vPIS = 0, vCOFINS = 0, vPISST = 0, vCOFINSST = 0;
    };
    struct Total {
        ICMSTot icmsTot;
        ISSQNtot issqnTot;
        double vCFe = 0;
        double vDescSubtot = 0, vAcresSubtot = 0; // DescAcrEntr
        double vCFeLei12741 = 0;
    };

    struct MP {
        int cMP = 1;
        double vMP = 0;
        int cAdmC = 0; // 0 = not sent
    };
    struct Pgto {
        QList<MP> MPs;
        double vTroco = 0;
    };

    struct ObsFisco {
        QString xCampo, xTexto;
    };
    struct InfAdic {
        QString infCpl;
        QList<ObsFisco> obsFisco;
    };

    InfCFe infCFe;
    Ide ide;
    Emit emitente; // the "emit" group ("emit" is a Qt keyword)
    Dest dest;
    Endereco entrega; // written when xLgr is filled
    QList<Det> det;
    Total total;
    Pgto pgto;
    InfAdic infAdic;
    QByteArray XMLOriginal; // the document as the SAT returned it

    void Clear();
    Det& AdicionaItem(); // appends a det numbered after the last one

    // The data-entry XML (UTF-8, compact, no declaration) of layout `versaoDadosEnt`.
    // Throws ErroSAT naming the field when a value cannot be written.
    QByteArray GerarXML() const;

    // Reads an authorised CF-e; throws ErroSAT when it is not one.
    void LerXML(const QByteArray& xml);
    void CarregarArquivo(const QString& arquivo);

    QString Chave() const; // the 44 digits of Id
    // Contents of the receipt's QR code: key|date and time|total|buyer|signature.
    QString DadosQRCode() const;
};
