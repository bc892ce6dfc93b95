#pragma once

#include "AmbienteTeste.h"

#include "payment/TFEfetuaPagamento.h"
#include "persistence/TSessaoUsuario.h"
#include "persistence/controller/TVendaController.h"

// The demo store with its payment types in the session and a stored sale in
// progress as the sale screen leaves it when the payment screen opens.
class VendaTeste : public TesteComDemo {
protected:
    void SetUp() override {
        GetSessao().Camadas = 2;
        GetSessao().PopulaObjetosPrincipais();
        ambiente.interacao.telas["TFFechaEfetuaPagamento"] = [](QObject&) { return 1; };
    }

    // A sale of `total` in products for customer `idCliente` (0: none).
    TNfeCabecalhoVO& IniciaVenda(double total, int idCliente = 0, double desconto = 0, double acrescimo = 0) {
        TNfeCabecalhoVO venda;
        venda.IdEmpresa = 1;
        venda.Numero = "000000123";
        venda.IdCliente = idCliente;
        venda.ValorTotalProdutos = Currency(total);
        venda.ValorDesconto = Currency(desconto);
        venda.ValorDespesasAcessorias = Currency(acrescimo);
        venda.ValorTotal = Currency(total - desconto + acrescimo);
        if (idCliente == 2) {
            venda.NfeDestinatarioVO.Nome = "MARIANA SOUZA LIMA";
            venda.NfeDestinatarioVO.CpfCnpj = "52998224725";
        }
        GetSessao().VendaAtual = TVendaController::Insere(venda);
        // The customer as the sale screen's identification leaves it.
        GetSessao().VendaAtual->IdCliente = idCliente;
        ambiente.Executa(ambiente.Local(), "UPDATE NFE_CABECALHO SET ID_CLIENTE = ? WHERE ID = ?",
                         {idCliente, GetSessao().VendaAtual->Id});
        GetSessao().StatusCaixa = scVendaEmAndamento;
        return *GetSessao().VendaAtual;
    }

    // The payment screen shown for the sale; the fiscal conclusion counts its calls.
    std::unique_ptr<TFEfetuaPagamento> AbrePagamento(bool emitido = true) {
        auto tela = std::make_unique<TFEfetuaPagamento>();
        tela->ConcluiEncerramentoVenda = [this, emitido] {
            ++conclusoes;
            statusNaConclusao = GetSessao().StatusCaixa;
            pagamentosNaConclusao.clear();
            for (const auto& p : GetSessao().VendaAtual->ListaNfeFormaPagamentoVO)
                pagamentosNaConclusao << qMakePair(p->IdNfceTipoPagamento, p->Valor);
            return emitido;
        };
        tela->FormShow();
        return tela;
    }

    // A payment type of the demo by its description.
    static void Seleciona(TFEfetuaPagamento& tela, const QString& descricao) {
        tela.ComboTipoPagamento = int(tela.TiposPagamento.indexOf(descricao));
        ASSERT_GE(tela.ComboTipoPagamento, 0) << descricao.toStdString();
    }

    // Type, amount and "Sim", as the operator does it.
    static void Paga(TFEfetuaPagamento& tela, const QString& descricao, const QString& valor) {
        Seleciona(tela, descricao);
        tela.ComboTipoPagamentoExit();
        tela.EditValorPago = valor;
        tela.EditValorPagoExit();
        if (tela.panelConfirmaValores)
            tela.botaoSimClick();
    }

    // A card type whose data are typed by hand.
    void CriaTipoCartaoDigitado(const QString& descricao, const QString& tefmauto = "NAO") {
        ambiente.Executa(
            ambiente.Local(),
            "INSERT INTO NFCE_TIPO_PAGAMENTO (ID, CODIGO, DESCRICAO, PERMITE_TROCO, GERA_PARCELAS, TEF, "
            "CNPJ, INTEGRADORA, TEFMAUTO) VALUES (30, '03', ?, 'N', 'N', 'S', '11222333000181', "
            "'ManualObrigatorio', ?)",
            {descricao, tefmauto});
        GetSessao().PopulaObjetosPrincipais();
    }

    QVariant Local(const QString& sql, const QVariantList& valores = {}) {
        return ambiente.Valor(ambiente.Local(), sql, valores);
    }
    int Linhas(const QString& tabela) { return Local("SELECT COUNT(*) FROM " + tabela).toInt(); }

    int conclusoes = 0;
    TStatusCaixa statusNaConclusao = scFechado;
    // What the fiscal conclusion finds in the sale: type and amount of each payment.
    QList<QPair<int, double>> pagamentosNaConclusao;
};
