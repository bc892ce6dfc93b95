/*
 * One vehicle-detail row. TNfeDetalheVO embeds a single instance by value, so an item always has
 * one, even when it is not a vehicle.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_DET_ESPECIFICO_VEICULO.
class TNfeDetEspecificoVeiculoVO : public TVO {
public:
    int Id = 0;
    int IdNfeDetalhe = 0;
    QString TipoOperacao;
    QString Chassi;
    QString Cor;
    QString DescricaoCor;
    // PotenciaMotor through CodigoCor are text. A value such as a weight or a year is kept exactly
    // as written, and is neither validated nor parsed here.
    QString PotenciaMotor;
    QString Cilindradas;
    QString PesoLiquido;
    QString PesoBruto;
    QString NumeroSerie;
    QString TipoCombustivel;
    QString NumeroMotor;
    QString CapacidadeMaximaTracao;
    QString DistanciaEixos;
    QString AnoModelo;
    QString AnoFabricacao;
    QString TipoPintura;
    QString TipoVeiculo;
    QString EspecieVeiculo;
    QString CondicaoVin;
    QString CondicaoVeiculo;
    QString CodigoMarcaModelo;
    QString CodigoCor;
    // The only int among the vehicle attributes. It starts at 0.
    int Lotacao = 0;
    QString Restricao;
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
