#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The NFC-e (model 65, layout 4.00): the groups a checkout fills. Money and rates are
// doubles already cut to the layout's decimals by whoever fills them; the writer refuses
// a value with more decimals than its field allows instead of rounding it silently.
class NFe {
public:
    struct Ide {
        int cUF = 0;
        int cNF = 0; // 8 digits at most
        QString natOp;
        int indPag = 0;
        int mod = 65;
        int serie = 0;
        int nNF = 0;
        QDateTime dhEmi, dhSaiEnt;
        int tpNF = 1;
        int idDest = 1;
        int cMunFG = 0;
        int tpImp = 4;
        int tpEmis = 1;
        int cDV = 0; // set by the key
        int tpAmb = 2;
        int finNFe = 1;
        int indFinal = 1;
        int indPres = 1;
        int indIntermed = 0;
        int procEmi = 0;
        QString verProc;
        QDateTime dhCont;
        QString xJust;
    };

    struct Endereco {
        QString xLgr, nro, xCpl, xBairro;
        int cMun = 0;
        QString xMun, UF;
        QString CEP; // 8 digits or empty
        int cPais = 1058;
        QString xPais = QStringLiteral("BRASIL");
        QString fone;
    };

    struct Emit {
        QString CNPJ; // 14 characters, numeric or alphanumeric
        QString xNome, xFant;
        Endereco enderEmit;
        QString IE, IEST, IM, CNAE;
        int CRT = 1; // 1 Simples Nacional, 2 above the limit, 3 regime normal, 4 MEI
    };

    struct Dest {
        QString CNPJCPF; // 14 characters = CNPJ, 11 = CPF, empty = no recipient
        QString xNome;
        std::optional<Endereco> enderDest;
        int indIEDest = 9;
        QString ISUF, email;
        bool Vazio() const { return CNPJCPF.isEmpty() && xNome.isEmpty(); }
    };

    struct Comb {
        QString cProdANP, descANP;
        std::optional<double> pGLP, pGNn, pGNi, vPart;
        QString UFCons;
    };

    struct Prod {
        QString cProd, cEAN = QStringLiteral("SEM GTIN"), xProd, NCM, CEST, EXTIPI, CFOP, uCom;
        double qCom = 0, vUnCom = 0, vProd = 0;
        QString cEANTrib = QStringLiteral("SEM GTIN"), uTrib;
        double qTrib = 0, vUnTrib = 0;
        double vFrete = 0, vSeg = 0, vDesc = 0, vOutro = 0;
        int indTot = 1;
        std::optional<Comb> comb;
    };

    // ICMS by CST (regime normal) or by CSOSN (Simples Nacional, CSOSN filled).
    struct ICMS {
        int orig = 0;
        QString CST, CSOSN;
        int modBC = 3;
        double pRedBC = 0, vBC = 0, pICMS = 0, vICMS = 0;
        int modBCST = 4;
        double pMVAST = 0, pRedBCST = 0, vBCST = 0, pICMSST = 0, vICMSST = 0;
        double pCredSN = 0, vCredICMSSN = 0;
        // CST 60 / CSOSN 500: tax withheld earlier (fuel).
        std::optional<double> vBCSTRet, vICMSSTRet, vBCSTDest, vICMSSTDest;
    };

    // PIS and COFINS share the shape; the group written follows the CST.
    struct PISCOFINS {
        QString CST = QStringLiteral("49");
        double vBC = 0, pAliq = 0, vValor = 0, qBCProd = 0, vAliqProd = 0;
    };

    // IBS and CBS of the tax reform (group IBSCBS).
    struct IBSCBS {
        QString CST, cClassTrib;
        double vBC = 0, pIBSUF = 0, vIBSUF = 0, pIBSMun = 0, vIBSMun = 0, pCBS = 0, vCBS = 0;
        double vIBS() const { return vIBSUF + vIBSMun; }
    };

    struct Imposto {
        std::optional<double> vTotTrib;
        ICMS icms;
        PISCOFINS pis, cofins;
        std::optional<IBSCBS> ibscbs;
    };

    struct Det {
        int nItem = 0;
        Prod prod;
        Imposto imposto;
        QString infAdProd;
    };

    struct ICMSTot {
        double vBC = 0, vICMS = 0, vICMSDeson = 0, vFCP = 0, vBCST = 0, vST = 0, vFCPST = 0, vFCPSTRet = 0;
        double vProd = 0, vFrete = 0, vSeg = 0, vDesc = 0, vII = 0, vIPI = 0, vIPIDevol = 0, vPIS = 0,
               vCOFINS = 0, vOutro = 0, vNF = 0;
        std::optional<double> vTotTrib;
    };

    struct ISSQNtot {
        double vServ = 0, vBC = 0, vISS = 0, vPIS = 0, vCOFINS = 0;
        QDate dCompet;
        bool Vazio() const { return vServ == 0 && vBC == 0 && vISS == 0 && vPIS == 0 && vCOFINS == 0; }
    };

    struct RetTrib {
        double vRetPIS = 0, vRetCOFINS = 0, vRetCSLL = 0, vBCIRRF = 0, vIRRF = 0, vBCRetPrev = 0,
               vRetPrev = 0;
        bool Vazio() const {
            return vRetPIS == 0 && vRetCOFINS == 0 && vRetCSLL == 0 && vBCIRRF == 0 && vIRRF == 0 &&
                   vBCRetPrev == 0 && vRetPrev == 0;
        }
    };

    struct IBSCBSTot {
        double vBCIBSCBS = 0, vIBSUF = 0, vIBSMun = 0, vCBS = 0;
    };

    struct Card {
        int tpIntegra = 2;
        QString CNPJ, tBand, cAut;
    };

    struct DetPag {
        QString tPag; // two digits
        QString xPag;
        double vPag = 0;
        std::optional<Card> card;
    };

    struct InfNFeSupl {
        QString qrCode, urlChave;
    };

    Ide ide;
    Emit emitente; // <emit>
    Dest dest;
    QStringList autXML; // CNPJ (14) or CPF (11)
    QList<Det> det;
    ICMSTot icmsTot;
    ISSQNtot issqnTot;
    RetTrib retTrib;
    std::optional<IBSCBSTot> ibscbsTot;
    int modFrete = 9;
    QList<DetPag> pag;
    double vTroco = 0;
    QString infAdFisco, infCpl;
    InfNFeSupl infNFeSupl;

    // The access key of ide and emit (44 characters); also sets ide.cDV.
    QString Chave();
    QString Id() { return QStringLiteral("NFe") + Chave(); }

    Det& AdicionaItem() {
        det.append(Det{});
        det.last().nItem = int(det.size());
        return det.last();
    }
};
