/*
 * Record with scalar columns plus two child lists, each child pointing back through its own
 * IdNfeTransporte.
 */
#pragma once

#include "persistence/TVO.h"

#include "persistence/vo/TNfeTransporteReboqueVO.h"
#include "persistence/vo/TNfeTransporteVolumeVO.h"

// A row of NFE_TRANSPORTE.
class TNfeTransporteVO : public TVO {
public:
    int Id = 0;
    int IdTransportadora = 0;
    int IdNfeCabecalho = 0;
    int ModalidadeFrete = 0;
    QString CpfCnpj;
    QString Nome;
    QString InscricaoEstadual;
    QString EmpresaEndereco;
    QString NomeMunicipio;
    QString Uf;
    double ValorServico = 0;
    double ValorBcRetencaoIcms = 0;
    double AliquotaRetencaoIcms = 0;
    double ValorIcmsRetido = 0;
    int Cfop = 0;
    int Municipio = 0;
    QString PlacaVeiculo;
    QString UfVeiculo;
    QString RntcVeiculo;
    QString Vagao;
    QString Balsa;
    QString Persiste;

    // Related through Muitos in Mapa to rows whose ID_NFE_TRANSPORTE column pairs with this row's
    // ID.
    ListaVO<TNfeTransporteVolumeVO> ListaNfeTransporteVolumeVO;
    // Same link as the volume list, for TNfeTransporteReboqueVO rows.
    ListaVO<TNfeTransporteReboqueVO> ListaNfeTransporteReboqueVO;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
