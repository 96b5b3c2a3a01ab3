#include "sped/importspedfiscal/kDoxImpSpedFisProcReferenc.h"

#include <set>
#include <tuple>

#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/msg/TnControleMensagem.h"

namespace kdox {

namespace {

const ks::TDateTime kInicio2022 = ks::TDateTime::EncodeDate(2022, 1, 1);

} // namespace

TImpSpedFisProcReferenc::TImpSpedFisProcReferenc(ks::TnSQLConnection& conn, ks::TnControleMensagem* msg,
                                                 std::string caminhoArquivo)
    : conn_(conn), msg_(msg), caminho_(std::move(caminhoArquivo)) {}

void TImpSpedFisProcReferenc::Aviso(const std::string& texto) const {
    if (msg_)
        msg_->AddAviso(texto, caminho_);
}

void TImpSpedFisProcReferenc::ProcessarC113(ks::TListaImport& linhas) {
    std::set<std::tuple<int64_t, std::string, std::string, int64_t, std::string>> vistos;
    for (const auto& r : c113_) {
        // A document that was dropped or failed has nothing to hold the link.
        if (r->ChaveLctoFis.IsNull())
            continue;
        if (!vistos.insert({r->IndMov, r->SerDocRef, r->NumDocRef, r->ChaveLctoFis.Value(), r->SubDecRef}).second) {
            Aviso("Linha " + std::to_string(r->NumeroLinhaArquivo) +
                  ". Registro C113 duplicado, número documento referenciado: " + r->NumDocRef +
                  " , o mesmo não será importado");
            continue;
        }
        const bool saida = r->TipoOperacao != "0";
        const std::string lado = saida ? "SAI" : "ENT";
        const std::string data = saida ? "DATALCTOFIS" : "DATAEMISSAO";
        // Every value is bound; only the side's suffix and the date column (from the two above) are spliced.
        std::string sql = "SELECT L.CHAVELCTOFIS" + lado +
                          ", CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, SUBSERIENF, " + data +
                          ", VALORCONTABIL, CDMODELO, EMITENTENF, CHAVENFE" + lado + " FROM LCTOFIS" + lado +
                          " L WHERE L.CODIGOEMPRESA = :pEMPRESA AND L.CODIGOESTAB = :pESTAB";
        std::vector<ks::Variant> params{r->CodigoEmpresa, r->Codigoestab};
        const bool propria = !saida && r->EmitenteNf == "0";
        if (saida)
            sql += " AND L.DATALCTOFIS = :pDATA";
        else if (propria)
            sql += " AND L.DATAEMISSAO = :pDATA";
        else
            sql += " AND (L.DATAEMISSAO = :pDATA OR L.DATALCTOFIS = :pDATA)";
        params.emplace_back(r->DataDocRef);
        if (!ks::Trim(r->SerDocRef).empty()) {
            sql += " AND L.SERIENF = :pSERIE";
            params.emplace_back(r->SerDocRef);
        }
        if (!ks::Trim(r->SubDecRef).empty()) {
            sql += " AND L.SUBSERIENF = :pSUBSERIE";
            params.emplace_back(r->SubDecRef);
        }
        if (!ks::Trim(r->NumDocRef).empty()) {
            sql += " AND L.NUMERONF = :pNUMERO";
            params.emplace_back(ks::StrToIntDef(ks::Trim(r->NumDocRef), 0));
        }
        if (propria) {
            sql += " AND L.CODIGOPESSOA = :pPESSOA";
            params.emplace_back(r->CodigoPessoaC113);
        }
        sql += " ORDER BY L.CHAVELCTOFIS" + lado;
        auto cur = conn_.Abrir(sql, params);
        if (!cur->Proximo()) {
            Aviso("Linha " + std::to_string(r->NumeroLinhaArquivo) +
                  ". Um registro C113 não foi importado pois o documento referenciado não foi encontrado. Número do "
                  "Documento Referenciado: " +
                  r->NumDocRef);
            continue;
        }
        std::unique_ptr<ks::TLctoFisSPEDC113> l;
        if (r->IndMov != 0)
            l = std::make_unique<ks::TLctoFisSaiSPEDC113>();
        else
            l = std::make_unique<ks::TLctoFisEntSPEDC113>();
        l->CodigoEmpresa = r->CodigoEmpresa;
        l->CodigoEstab = r->Codigoestab;
        l->ChaveLctoFis = r->ChaveLctoFis;
        l->Seq = r->Seq;
        l->DataLctoFis = r->DataLctoFis;
        l->CodigoInfCompl = r->CodigoInfCompl;
        l->ComplInfCompl = r->ComplInfCompl;
        l->IndOper = ks::StrToIntDef(r->TipoOperacao, 0);
        auto texto = [&](int i) { return cur->Valor(i).IsNull() ? std::string() : cur->Valor(i).AsString(); };
        auto inteiro = [&](int i) {
            return cur->Valor(i).IsNull() ? ks::Nullable<int64_t>() : ks::Nullable<int64_t>(cur->Valor(i).AsInteger());
        };
        auto dataDe = [&](int i) {
            return cur->Valor(i).IsNull() ? ks::Nullable<ks::TDateTime>()
                                          : ks::Nullable<ks::TDateTime>(cur->Valor(i).AsDateTime());
        };
        auto valor = [&](int i) {
            return cur->Valor(i).IsNull() ? ks::Nullable<ks::Currency>()
                                          : ks::Nullable<ks::Currency>(cur->Valor(i).AsCurrency());
        };
        if (saida) {
            l->ChaveLctoFisSaiRef = inteiro(0);
            l->CodigoPessoaSai = r->CodigoPessoaC113;
            l->NumeroNFSai = inteiro(2);
            l->EspecieNFSai = texto(3);
            l->SerieNFSai = texto(4);
            l->SubSerieSai = texto(5);
            l->DataLctoFisSai = dataDe(6);
            l->ValorContabilSai = valor(7);
            l->CdModeloSai = texto(8);
            l->EmitenteNFSai = texto(9);
            l->ChaveNFeSai = texto(10);
        } else {
            l->ChaveLctoFisEntRef = inteiro(0);
            l->CodigoPessoaEnt = r->CodigoPessoaC113;
            l->NumeroNFEnt = inteiro(2);
            l->EspecieNFEnt = texto(3);
            l->SerieNFEnt = texto(4);
            l->SubSerieEnt = texto(5);
            l->DataLctoFisEnt = dataDe(6);
            l->ValorContabilEnt = valor(7);
            l->CdModeloEnt = texto(8);
            l->EmitenteNFEnt = texto(9);
            l->ChaveNFeEnt = texto(10);
        }
        linhas.push_back(std::move(l));
    }
}

void TImpSpedFisProcReferenc::ProcessarC176(ks::TListaImport& linhas) {
    for (const auto& r : c176_) {
        if (r->ChaveLctoFis.IsNull())
            continue;
        // An outgoing item's last entry is an incoming document, and the other way round.
        const bool saida = r->IndMov != 0;
        const std::string ref = saida ? "ENT" : "SAI";
        // Every value is bound; only the side's suffix is spliced.
        std::string sql =
            "SELECT P.CHAVELCTOFIS" + ref + ", P.SEQ FROM LCTOFIS" + ref + "PRODUTO P JOIN LCTOFIS" + ref +
            " L ON L.CODIGOEMPRESA = P.CODIGOEMPRESA AND L.CODIGOESTAB = P.CODIGOESTAB AND "
            "L.CHAVELCTOFIS" +
            ref + " = P.CHAVELCTOFIS" + ref + " WHERE L.CODIGOEMPRESA = :pEMPRESA AND L.CODIGOESTAB = :pESTAB";
        std::vector<ks::Variant> params{r->CodigoEmpresa, r->CodigoEstab};
        if (!ks::Trim(r->NumDocRef).empty()) {
            sql += " AND L.NUMERONF = :pNUMERO";
            params.emplace_back(ks::StrToIntDef(ks::Trim(r->NumDocRef), 0));
        }
        if (!ks::Trim(r->SerieRef).empty()) {
            sql += " AND L.SERIENF = :pSERIE";
            params.emplace_back(r->SerieRef);
        }
        if (!ks::Trim(r->NumItem).empty()) {
            sql += " AND P.SEQ = :pITEM";
            params.emplace_back(ks::StrToIntDef(ks::Trim(r->NumItem), 0));
        }
        if (r->IndMov == 1) {
            sql += " AND L.CODIGOPESSOA = :pPESSOA";
            params.emplace_back(r->CodigoPessoaC176);
        }
        sql += " ORDER BY P.CHAVELCTOFIS" + ref + ", P.SEQ";
        auto cur = conn_.Abrir(sql, params);
        if (!cur->Proximo()) {
            Aviso("Linha " + std::to_string(r->NumeroLinhaArquivo) +
                  ". Um registro C176 não foi importado pois o documento referenciado não foi encontrado. Número do "
                  "Documento Referenciado: " +
                  r->NumDocRef);
            continue;
        }
        std::unique_ptr<ks::TLctoFisProdutoSPEDC176> l;
        if (saida)
            l = std::make_unique<ks::TLctoFisSaiProdutoSPEDC176>();
        else
            l = std::make_unique<ks::TLctoFisEntProdutoSPEDC176>();
        l->CodigoEmpresa = r->CodigoEmpresa;
        l->CodigoEstab = r->CodigoEstab;
        l->ChaveLctoFis = r->ChaveLctoFis;
        l->Seq = r->Seq;
        l->ChaveLctoFisRef = cur->Valor(0).AsInteger();
        l->SeqRef = cur->Valor(1).AsInteger();
        l->DataLctoFis = r->DataLctoFis;
        l->Qtde = r->Qtde;
        l->Valor = r->Valor;
        l->BaseCalc = r->BaseCalc;
        l->ValorUnitRessarcFCP = r->ValorUnitRessarcFCP;
        l->ChaveNFE = r->ChaveNFE;
        l->VlrUnitBCICMSRemetente = r->VlrUnitBCICMSRemetente;
        l->AliqICMS = r->AliqICMS;
        l->VlrUnitBCICMSRetencao = r->VlrUnitBCICMSRetencao;
        l->VlrUnitCreditoICMS = r->VlrUnitCreditoICMS;
        l->AliqICMSST = r->AliqICMSST;
        l->VlrUnitICMSSTRessarc = r->VlrUnitICMSSTRessarc;
        l->RespRetICMSST = std::to_string(r->RespRetICMSST);
        l->MotivoRessarc = std::to_string(r->MotivoRessarc);
        l->ChaveNFESubs = r->ChaveNFESubs;
        l->CodigoParticRetICMSST = r->CodigoParticRetICMSST;
        l->SerieRetICMSST = r->SerieRetICMSST;
        l->NumeroRetICMSST = std::to_string(r->NumeroRetICMSST);
        l->SeqProdutoRetICMSST = std::to_string(r->SeqProdutoRetICMSST);
        l->CodigoDocArrecadacao = std::to_string(r->CodigoDocArrecadacao);
        l->NumeroDocArrecadacao = std::to_string(r->NumeroDocArrecadacao);
        linhas.push_back(std::move(l));
    }
}

ks::TListaImport TImpSpedFisProcReferenc::ProcessarRegistros() {
    ks::TListaImport linhas;
    ProcessarC113(linhas);
    ProcessarC176(linhas);
    std::set<std::tuple<std::string, std::string, int64_t, std::string>> vistos;
    for (const auto& r : c500_) {
        // A bill whose entry was not written has nothing to hold its detail.
        if (r->ChaveLctoFis.IsNull())
            continue;
        if (!vistos.insert({r->SERIEDOCREF, r->NUMDOCREF, r->ChaveLctoFis.Value(), r->SUBSERIEREF}).second) {
            Aviso("Linha " + std::to_string(r->NumeroLinhaArquivo) +
                  ". Registro C500 duplicado, número documento referenciado: " + r->NUMDOCREF +
                  " , o mesmo não será importado");
            continue;
        }
        const bool saida = r->TipoOperacao != "0";
        const std::string lado = saida ? "SAI" : "ENT";
        const std::string data = saida ? "DATALCTOFIS" : "DATAEMISSAO";
        // Every value is bound; only the side's suffix and the date column (from the two above) are spliced.
        std::string sql = "SELECT L.CHAVELCTOFIS" + lado +
                          ", CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, SUBSERIENF, " + data +
                          ", VALORCONTABIL, CDMODELO, EMITENTENF, CHAVENFE" + lado + " FROM LCTOFIS" + lado +
                          " L WHERE L.CODIGOEMPRESA = :pEMPRESA AND L.CODIGOESTAB = :pESTAB AND L." + data +
                          " BETWEEN :pINICIO AND :pFIM";
        std::vector<ks::Variant> params{r->CodigoEmpresa, r->Codigoestab, r->MESDOCREF.StartOfMonth(),
                                        r->MESDOCREF.EndOfMonth()};
        if (!ks::Trim(r->SERIEDOCREF).empty()) {
            sql += " AND L.SERIENF = :pSERIE";
            params.emplace_back(r->SERIEDOCREF);
        }
        if (!ks::Trim(r->SUBSERIEREF).empty()) {
            sql += " AND L.SUBSERIENF = :pSUBSERIE";
            params.emplace_back(r->SUBSERIEREF);
        }
        if (!ks::Trim(r->NUMDOCREF).empty()) {
            sql += " AND L.NUMERONF = :pNUMERO";
            params.emplace_back(ks::StrToIntDef(ks::Trim(r->NUMDOCREF), 0));
        }
        sql += " AND L.CODIGOPESSOA = :pPESSOA ORDER BY L.CHAVELCTOFIS" + lado;
        params.emplace_back(ks::StrToIntDef(ks::Trim(r->CodigoPessoaC500), 0));
        auto cur = conn_.Abrir(sql, params);
        const bool achou = cur->Proximo();
        std::unique_ptr<ks::TLctoFisSPEDC500> l;
        if (saida)
            l = std::make_unique<ks::TLctoFisSaiSPEDC500>();
        else
            l = std::make_unique<ks::TLctoFisEntSPEDC500>();
        const bool recente = r->DataLctoFis.ValueOr(ks::TDateTime()).Value() >= kInicio2022.Value();
        bool ausente = false;
        if (!achou && r->FINALIDADEEMISSAO.ValueOr(0) == 2 && recente) {
            Aviso("Linha " + std::to_string(r->NumeroLinhaArquivo) +
                  ". Informações da nota de substituição não foi importada, pois o documento referenciado no "
                  "Registro C500 não foi encontrado. Número do Documento Referenciado: " +
                  r->NUMDOCREF);
            ausente = true;
        }
        l->CodigoEmpresa = r->CodigoEmpresa;
        l->CodigoEstab = r->Codigoestab;
        l->ChaveLctoFis = r->ChaveLctoFis;
        l->DataLctoFis = r->DataLctoFis;
        l->CodigoConsumo = r->CODIGOCONSUMO;
        l->ValorTerceiro = r->VALORTERCEIRO;
        l->ValorFornecimento = r->VALORFORNECIMENTO;
        l->TipoLigacao = r->TIPOLIGACAO;
        l->CodigoGrupTensao = r->CODIGOGRUPTENSAO;
        l->FinalidadeEmissao = r->FINALIDADEEMISSAO;
        l->ValorServNaoTrib = r->VALORSERVNAOTRIB;
        l->EnergiaInjetada = r->ENERGIAINJETADA;
        l->OutrasDeducoes = r->OUTRASDEDUCOES;
        l->ChaveLctoFisRef = achou ? cur->Valor(0).AsInteger() : 0;
        l->CodigoPessoaRef = ks::StrToIntDef(ks::Trim(r->CodigoPessoaC500), 0);
        auto texto = [&](int i) { return achou && !cur->Valor(i).IsNull() ? cur->Valor(i).AsString() : std::string(); };
        l->EspecieNFRef = texto(3);
        l->SubSerieRef = texto(5);
        if (achou && !cur->Valor(7).IsNull())
            l->ValorContabilRef = cur->Valor(7).AsCurrency();
        l->EmitenteNFRef = texto(9);
        if (recente && !ausente) {
            l->ChaveNFRef = texto(10);
            l->CodModDocRef = texto(8);
            l->SerieDocRef = texto(4);
            l->NumDocRef = texto(2);
            if (achou && !cur->Valor(6).IsNull())
                l->MesDocRef = cur->Valor(6).AsDateTime();
            l->CodAutenticacao = r->CODAUTENTICACAO;
        }
        linhas.push_back(std::move(l));
    }
    return linhas;
}

} // namespace kdox
