#include "sped/importspedfiscal/kDoxImpSpedFis1300.h"

#include <algorithm>

#include "shell/core/Text.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/InscricaoFederal.h"
#include "shell/fiscal/TCombustivelImport.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxImpSpedFis1350.h"
#include "sped/importspedfiscal/kDoxSpedFisBloco1Factory.h"

namespace kdox {

TImpSpedFis1300::TImpSpedFis1300(ks::TImporterFile& arquivo, TConfigImpSpedFis& config) : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBloco1Factory::CriarRegistro1300(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { Processar1300(reg); };
    FImpSpedFis1310 = std::make_unique<TImpSpedFis1310>(arquivo, config);
    FImpSpedFis1350 = std::make_unique<TImpSpedFis1350>(arquivo, config);
}

TImpSpedFis1300::~TImpSpedFis1300() = default;

void TImpSpedFis1300::Processar1300(const ks::TRecord& r) {
    IncrementarProgresso();
    FImpSpedFis1310->SetProduto(r.FieldByName("COD_ITEM").GetAsString(), r.FieldByName("DT_FECH").GetAsDateTime());
}

TImpSpedFis1310::TImpSpedFis1310(ks::TImporterFile& arquivo, TConfigImpSpedFis& config) : TImpSpedFis(arquivo, config) {
    // On the parser's own list: the file nests 1310 under 1300, and the parser finds it among the ancestors' layouts.
    ks::TRecord& r = TkDoxSpedFisBloco1Factory::CriarRegistro1310(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { Processar1310(reg); };
    FImpSpedFis1320 = std::make_unique<TImpSpedFis1320>(arquivo, config, r.GetRecords(), *this);
}

TImpSpedFis1310::~TImpSpedFis1310() = default;

void TImpSpedFis1310::SetProduto(std::string codItem, ks::TDateTime fechamento) {
    FCOD_ITEM = std::move(codItem);
    FDT_FECH = fechamento.DateOf();
}

void TImpSpedFis1310::Processar1310(const ks::TRecord& r) {
    IncrementarProgresso();
    MensagemProgresso("Processando registro 1310...");
    idAtual_ = 0;
    auto& cfg = ConfigImpSpedFis();
    ks::TProduto* produto = nullptr;
    try {
        produto = cfg.Processar0200 ? cfg.Processar0200(FCOD_ITEM) : nullptr;
    } catch (const ks::EAbort&) {
        throw;
    } catch (const ks::ECancelado&) {
        throw;
    } catch (const std::exception&) {
        // Reported below in the words of this register.
    }
    if (!produto)
        throw ks::Exception(DescricaoLinha() + "Produto " + FCOD_ITEM +
                            " não cadastrado, cadastre o mesmo para efetuar a importação.");
    Processar("Erro ao Processar 1310: ", [&] {
        const std::string tanque = r.FieldByName("NUM_TANQUE").GetAsString();
        const std::vector<ks::Variant> chave{cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), FDT_FECH,
                                             produto->CodigoProduto.ValueOr(0), tanque};
        const std::string condicao = "CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB AND DATALCTOFIS = :pDATA AND "
                                     "CODIGOPRODUTO = :pPRODUTO AND NUMTANQUE = :pTANQUE";
        if (cfg.GetDeletarAnteriores()) {
            // The readings go with their tank.
            Conexao().Executar("DELETE FROM LCTOFISSPED1320VOLVENDA WHERE IDMOVCOMBUST IN (SELECT IDMOVCOMBUST FROM "
                               "LCTOFISSPED1310MOVCOMBUST WHERE " +
                                   condicao + ")",
                               chave);
            Conexao().Executar("DELETE FROM LCTOFISSPED1310MOVCOMBUST WHERE " + condicao, chave);
        } else if (ks::PegarTemRegistro(Conexao(), "LCTOFISSPED1310MOVCOMBUST", "IDMOVCOMBUST", condicao, chave)) {
            Aviso(DescricaoLinha() + "Registro 1310 data Fechamento: " + FDT_FECH.ToString() +
                  " Importado Anteriormente.");
            return;
        }
        if (FSeqSped1310 < 0) {
            auto cur = Conexao().Abrir("SELECT MAX(IDMOVCOMBUST) FROM LCTOFISSPED1310MOVCOMBUST");
            FSeqSped1310 = (cur->Proximo() && !cur->Valor(0).IsNull() ? cur->Valor(0).AsInteger() : 0) + 1;
        } else {
            ++FSeqSped1310;
        }
        auto& t = cfg.ImpFabrica->Novo<ks::TLctoFisSped1310MovCombust>();
        t.IdMovCombust = FSeqSped1310;
        t.CodigoEmpresa = cfg.GetCodigoEmpresa();
        t.CodigoEstab = cfg.GetCodigoEstab();
        t.DataLctoFis = FDT_FECH;
        t.CodigoProduto = produto->CodigoProduto;
        t.NumTanque = tanque;
        auto q = [&](const char* campo) { return r.FieldByName(campo).GetAsDecimal(); };
        t.EstqAbert = q("ESTQ_ABERT");
        t.VolEntr = q("VOL_ENTR");
        t.VolDisp = q("VOL_DISP");
        t.VolSaida = q("VOL_SAIDAS");
        t.EstqEscr = q("ESTQ_ESCR");
        t.VlAjPerda = q("VAL_AJ_PERDA");
        t.VlAjGanho = q("VAL_AJ_GANHO");
        t.FechFisico = q("FECH_FISICO");
        t.CapArmaz = r.FieldByName("CAPARMAZ").GetAsInteger();
        idAtual_ = FSeqSped1310;
        FImpSpedFis1320->SetSeq(1);
    });
}

TImpSpedFis1320::TImpSpedFis1320(ks::TImporterFile& arquivo, TConfigImpSpedFis& config, ks::TRecords& registros,
                                 TImpSpedFis1310& tanque)
    : TImpSpedFis(arquivo, config), FImpSpedFis1310(tanque) {
    ks::TRecord& r = TkDoxSpedFisBloco1Factory::CriarRegistro1320(registros);
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { Processar1320(reg); };
}

void TImpSpedFis1320::Processar1320(const ks::TRecord& r) {
    IncrementarProgresso();
    MensagemProgresso("Processando registro 1320...");
    if (FImpSpedFis1310.IdAtual() == 0)
        return;
    Processar("Erro ao Processar 1320: ", [&] {
        const int64_t bico = r.FieldByName("NUM_BICO").GetAsInteger();
        if (bico == FOldNUMBICO) {
            ++FSeq;
        } else {
            FSeq = 1;
            FOldNUMBICO = bico;
        }
        auto& v = ConfigImpSpedFis().ImpFabrica->Novo<ks::TLctoFisSped1320VolVenda>();
        v.IdMovCombust = FImpSpedFis1310.IdAtual();
        v.NumBico = bico;
        v.Seq = FSeq;
        if (!r.FieldByName("NR_INTERV").IsNull())
            v.NrInterv = r.FieldByName("NR_INTERV").GetAsInteger();
        v.MotInterv = r.FieldByName("MOT_INTERV").GetAsString();
        v.NomInterv = r.FieldByName("NOM_INTERV").GetAsString();
        if (const std::string c = ks::Trim(r.FieldByName("CNPJ_INTERV").GetAsString()); !c.empty())
            v.CnpjInterv = ks::FormatarInscrFederal(c, 2);
        if (const std::string c = ks::Trim(r.FieldByName("CPF_INTERV").GetAsString()); !c.empty())
            v.CpfInterv = ks::FormatarInscrFederal(c, 1);
        v.ValFecha = r.FieldByName("VAL_FECHA").GetAsDecimal();
        v.ValAbert = r.FieldByName("VAL_ABERT").GetAsDecimal();
        v.VolAferi = r.FieldByName("VOL_AFERI").GetAsDecimal();
        v.VolVendas = r.FieldByName("VOL_VENDAS").GetAsDecimal();
        // Nozzles read here that no 1370 declares are reported by 1990.
        auto& bicos = ConfigImpSpedFis().BicosImportados1320;
        if (std::find(bicos.begin(), bicos.end(), std::to_string(bico)) == bicos.end())
            bicos.push_back(std::to_string(bico));
    });
}

} // namespace kdox
