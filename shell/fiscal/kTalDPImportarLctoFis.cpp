#include "shell/fiscal/kTalDPImportarLctoFis.h"

#include <algorithm>

#include "shell/fiscal/TCadastrosImport.h"
#include "shell/process/Session.h"

namespace ks {

namespace {

const char* NomeDataSet(TLado lado) {
    return lado == TLado::Ent ? "cdsLctoFisEnt" : "cdsLctoFisSai";
}

const char* ColunaChave(TLado lado) {
    return lado == TLado::Ent ? "CHAVELCTOFISENT" : "CHAVELCTOFISSAI";
}

template <class T> std::unique_ptr<T> Copia(const T& r) {
    auto c = std::make_unique<T>();
    CopiarValores(r, *c);
    return c;
}

void Somar(Nullable<Currency>& destino, const Nullable<Currency>& v) {
    if (v.IsNull())
        return;
    destino = (destino.IsNull() ? Currency() : destino.Value()) + v.Value();
}

} // namespace

TkTalDPImportarLctoFis::TkTalDPImportarLctoFis(Session& session) : TnDMPowerParam(session) {}
TkTalDPImportarLctoFis::~TkTalDPImportarLctoFis() = default;

int64_t TkTalDPImportarLctoFis::CarregarChaveLctoFisEnt() {
    return chaveEnt_ = --ultimaChave_;
}

int64_t TkTalDPImportarLctoFis::CarregarChaveLctoFisSai() {
    return chaveSai_ = --ultimaChave_;
}

// The entry being staged is almost always the last one: the search runs from the end.
TkTalDPImportarLctoFis::TEncenado* TkTalDPImportarLctoFis::Encontrar(TLado lado, int64_t chave) {
    auto& l = Lista(lado);
    for (auto it = l.rbegin(); it != l.rend(); ++it)
        if (it->chave == chave)
            return &*it;
    return nullptr;
}

TLctoFis* TkTalDPImportarLctoFis::LctoEncenado(TLado lado, int64_t chave) const {
    const auto& l = Lista(lado);
    for (auto it = l.rbegin(); it != l.rend(); ++it)
        if (it->chave == chave)
            return it->lcto.get();
    return nullptr;
}

bool TkTalDPImportarLctoFis::TemCabecalho(TLado lado, int64_t chave) const {
    for (const auto& e : Lista(lado))
        if (e.chave == chave)
            return e.cabecalho;
    return false;
}

std::vector<int64_t> TkTalDPImportarLctoFis::ChavesEncenadas(TLado lado) const {
    std::vector<int64_t> v;
    for (const auto& e : Lista(lado))
        v.push_back(e.chave);
    return v;
}

bool TkTalDPImportarLctoFis::ExcluirLctoEncenado(TLado lado, int64_t chave) {
    auto& l = Lista(lado);
    auto it = std::find_if(l.begin(), l.end(), [&](const TEncenado& e) { return e.chave == chave; });
    if (it == l.end())
        return false;
    l.erase(it);
    return true;
}

void TkTalDPImportarLctoFis::LimparClients() {
    ent_.clear();
    sai_.clear();
    registros_.clear();
}

TLctoFis& TkTalDPImportarLctoFis::Atual(TLado lado) {
    const int64_t chave = lado == TLado::Ent ? chaveEnt_ : chaveSai_;
    if (TEncenado* e = Encontrar(lado, chave))
        return *e->lcto;
    TEncenado novo{chave, nullptr, false};
    if (lado == TLado::Ent)
        novo.lcto = std::make_unique<TLctoFisEnt>();
    else
        novo.lcto = std::make_unique<TLctoFisSai>();
    Lista(lado).push_back(std::move(novo));
    return *Lista(lado).back().lcto;
}

void TkTalDPImportarLctoFis::ProcessarCabecalho(TLado lado, const TLctoFis& r) {
    TLctoFis& e = Atual(lado);
    CopiarValores(r, e);
    // The key is the writer's to give; the staged key lives beside the entry.
    e.ChaveLctoFis.Clear();
    if (e.CodigoEmpresa.IsNull())
        e.CodigoEmpresa = empresa_;
    if (e.CodigoEstab.IsNull())
        e.CodigoEstab = estab_;
    if (e.DataLctoFis.IsNull() || e.DataLctoFis.Value().IsEmpty())
        e.DataLctoFis = lado == TLado::Ent ? dataLctoFisSaiEnt_ : dataLctoFis_;
    Encontrar(lado, lado == TLado::Ent ? chaveEnt_ : chaveSai_)->cabecalho = true;
}

void TkTalDPImportarLctoFis::ProcessarLctoFisEnt(const TLctoFisEnt& r) {
    ProcessarCabecalho(TLado::Ent, r);
}

void TkTalDPImportarLctoFis::ProcessarLctoFisSai(const TLctoFisSai& r) {
    ProcessarCabecalho(TLado::Sai, r);
}

void TkTalDPImportarLctoFis::ProcessarItemNFEN(const TLctoFisProduto& r) {
    Atual(TLado::Ent).LctoFisProdutoList.push_back(Copia(r));
}

void TkTalDPImportarLctoFis::ProcessarItemNFSA(const TLctoFisProduto& r) {
    Atual(TLado::Sai).LctoFisProdutoList.push_back(Copia(r));
}

void TkTalDPImportarLctoFis::ProcessarCFOP(TLado lado, const TLctofisCFOP& r) {
    auto& lista = Atual(lado).LctoFisCFOPList;
    auto& ultima = ultimaCFOP_[lado == TLado::Ent ? 0 : 1];
    ultima = {lado == TLado::Ent ? chaveEnt_ : chaveSai_, lista.size(), true};
    for (size_t i = 0; i < lista.size(); ++i) {
        auto& c = lista[i];
        if (c->CodigoCFOP == r.CodigoCFOP && c->TipoImposto == r.TipoImposto && c->AliqImposto == r.AliqImposto) {
            Somar(c->ValorContabilImposto, r.ValorContabilImposto);
            Somar(c->BaseCalculoImposto, r.BaseCalculoImposto);
            Somar(c->ValorImposto, r.ValorImposto);
            Somar(c->IsentasImposto, r.IsentasImposto);
            Somar(c->OutrasImposto, r.OutrasImposto);
            Somar(c->ValorExValorAdicional, r.ValorExValorAdicional);
            ultima.indice = i;
            return;
        }
    }
    lista.push_back(Copia(r));
}

TLctofisCFOP* TkTalDPImportarLctoFis::UltimaLinhaCFOP(TLado lado) {
    const auto& ultima = ultimaCFOP_[lado == TLado::Ent ? 0 : 1];
    TLctoFis* l = ultima.valida ? LctoEncenado(lado, ultima.chave) : nullptr;
    if (!l || ultima.indice >= l->LctoFisCFOPList.size())
        return nullptr;
    return l->LctoFisCFOPList[ultima.indice].get();
}

void TkTalDPImportarLctoFis::ProcessarICMSISSEnt(const TLctofisCFOP& r) {
    ProcessarCFOP(TLado::Ent, r);
}

void TkTalDPImportarLctoFis::ProcessarICMSISSSai(const TLctofisCFOP& r) {
    ProcessarCFOP(TLado::Sai, r);
}

void TkTalDPImportarLctoFis::ProcessarPISCOFINSEnt(const TLctoFisPISCOFINS& r) {
    Atual(TLado::Ent).LctoFisPISCOFINS.push_back(Copia(r));
}

void TkTalDPImportarLctoFis::ProcessarPISCOFINSSai(const TLctoFisPISCOFINS& r) {
    Atual(TLado::Sai).LctoFisPISCOFINS.push_back(Copia(r));
}

void TkTalDPImportarLctoFis::ProcessarSubTributEnt(const TLctoFisSubTribut& r) {
    Atual(TLado::Ent).LctoFisSubTributList.push_back(Copia(r));
}

void TkTalDPImportarLctoFis::ProcessarSubTributSai(const TLctoFisSubTribut& r) {
    Atual(TLado::Sai).LctoFisSubTributList.push_back(Copia(r));
}

void TkTalDPImportarLctoFis::ProcessarComplementarEnt(const TLctoFisComplementar& r) {
    Atual(TLado::Ent).LctoFisComplementarList.push_back(Copia(r));
}

void TkTalDPImportarLctoFis::ProcessarComplementarSai(const TLctoFisComplementar& r) {
    Atual(TLado::Sai).LctoFisComplementarList.push_back(Copia(r));
}

void TkTalDPImportarLctoFis::ProcessarDetalhe(TLado lado, std::unique_ptr<TRegistroImport> r) {
    if (r)
        Atual(lado).LctoFisDetalhes.push_back(std::move(r));
}

void TkTalDPImportarLctoFis::ProcessarRegistro(std::unique_ptr<TRegistroImport> r) {
    if (r)
        registros_.push_back(std::move(r));
}

void TkTalDPImportarLctoFis::ProcessarSpedFis0450(int64_t codigo, const std::string& texto) {
    if (!codigos0450_.insert(codigo).second)
        return;
    auto r = std::make_unique<TSPEDFIS0450>();
    r->CodigoEmpresa = empresa_;
    r->CodigoInfCompl = codigo;
    r->DescrInfCompl = texto;
    registros_.push_back(std::move(r));
}

void TkTalDPImportarLctoFis::ProcessarSpedFis0460(const std::string& codigo, const std::string& texto) {
    if (!codigos0460_.insert(codigo).second)
        return;
    auto r = std::make_unique<TSPEDFIS0460>();
    r->CodigoEmpresa = empresa_;
    r->CodigoObs = codigo;
    r->DescrObs = texto;
    registros_.push_back(std::move(r));
}

void TkTalDPImportarLctoFis::GravarRegistrosBD() {
    troca_.Limpar();
    naoGravadas_.clear();
    totais_.clear();
    errosGravacao_ = 0;

    struct TPendente {
        TLado lado;
        int64_t chave;
        std::shared_ptr<TRegistroReferenciado> ref;
    };
    std::vector<TPendente> pendentes;
    TListaImport lista = std::move(registros_);
    registros_.clear();
    for (TLado lado : {TLado::Ent, TLado::Sai}) {
        for (auto& e : Lista(lado)) {
            if (!e.cabecalho) {
                naoGravadas_.insert(std::string(ColunaChave(lado)) + "|" + std::to_string(e.chave));
                continue;
            }
            TLctoFis& l = *e.lcto;
            l.DeletarAnterior = deletarAnteriores_;
            // An electronic note is known by its access key whatever its person, series or date were booked as.
            if ((l.CdModelo == "55" || l.CdModelo == "65") && !l.ChaveNFe.empty())
                l.DefinirWhereAlternativo({"ChaveNFe"});
            auto ref = std::make_shared<TRegistroReferenciado>();
            l.Referencias.push_back(ref);
            pendentes.push_back({lado, e.chave, ref});
            lista.push_back(std::move(e.lcto));
        }
        Lista(lado).clear();
    }

    TControleGravador gravador(GetSession().Conexao(), empresa_, permitirErro_);
    gravador.SetMensagens(&ControleMensagem(), chaveMensagens_);
    gravador.GravarListaLancamento(lista);
    totais_ = gravador.Movimento();
    errosGravacao_ = gravador.QuantidadeErros();
    if (errosGravacao_ > 0)
        temErro_ = true;

    const std::string empresa = std::to_string(empresa_);
    for (const auto& p : pendentes) {
        if (p.ref->ChaveLctoFis.IsNull())
            naoGravadas_.insert(std::string(ColunaChave(p.lado)) + "|" + std::to_string(p.chave));
        else
            troca_.Registrar(NomeDataSet(p.lado), {empresa, std::to_string(p.chave)},
                             {empresa, std::to_string(p.ref->ChaveLctoFis.Value())});
    }
    AposGravarLctosFiscais(troca_, naoGravadas_);
    DepoisGravarRegistroBD();
}

int64_t TkTalDPImportarLctoFis::ChaveGravada(TLado lado, int64_t chaveEncenada) const {
    const std::string empresa = std::to_string(empresa_);
    const auto r = troca_.PegarChaveTrocada(NomeDataSet(lado), {empresa, std::to_string(chaveEncenada)});
    const int64_t k = std::stoll(r[1]);
    return k == chaveEncenada ? 0 : k;
}

int TkTalDPImportarLctoFis::ImportarFrete(int) {
    return 0;
}
int TkTalDPImportarLctoFis::ImportarSeguro(int) {
    return 0;
}
int TkTalDPImportarLctoFis::ImportarDesconto(int) {
    return 0;
}
int TkTalDPImportarLctoFis::ImportarOutrasDesp(int) {
    return 0;
}
void TkTalDPImportarLctoFis::ProcessarLctos() {}
bool TkTalDPImportarLctoFis::PrepararListaRelacionamentoProdutoFornec() {
    return false;
}
std::string TkTalDPImportarLctoFis::PegarSerialCertificado(int64_t, int64_t) {
    return {};
}
void TkTalDPImportarLctoFis::AposGravarLctosFiscais(const TControleTrocaChave&, const std::set<std::string>&) {}
void TkTalDPImportarLctoFis::DepoisGravarRegistroBD() {}

} // namespace ks
