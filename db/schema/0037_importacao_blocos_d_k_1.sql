-- The collection and delivery parties of a carried document (D161) name their kind of registration (1 CPF, 2 CNPJ)
-- like its sender and recipient, and the carried document keeps its kind ("NF", "NFe"; "BPR", "BPA", "NB", "BPF"
-- for the tickets an RMD summarises).
ALTER TABLE LCTOFISSAICONFRETE ADD COLUMN TIPOINSCRCOL SMALLINT;
ALTER TABLE LCTOFISSAICONFRETE ADD COLUMN TIPOINSCRENTG SMALLINT;
ALTER TABLE LCTOFISSAICONFRETE ADD COLUMN ESPECIENF VARCHAR(5);

-- An import looks each document up by its number before writing it (already imported? replaced?): by number, so that
-- the look-up costs the same whatever the month already holds.
CREATE INDEX LCTOFISENT_NUMERO ON LCTOFISENT (CODIGOEMPRESA, CODIGOESTAB, NUMERONF, DATALCTOFIS);
CREATE INDEX LCTOFISSAI_NUMERO ON LCTOFISSAI (CODIGOEMPRESA, CODIGOESTAB, NUMERONF, DATALCTOFIS);

-- The products that the analytic lines of imported communication documents (D590, D730) and of transport tickets'
-- reductions Z (D390) become.
ALTER TABLE CFGIMPSPEDFIS ADD COLUMN CODIGOPRODUTOD500 INTEGER;
ALTER TABLE CFGIMPSPEDFIS ADD COLUMN CODIGOPRODUTOD350 INTEGER;

-- Where an ST adjustment of the apuração and its documents came from (3: imported from a file).
ALTER TABLE OUTRAOPERACAOSUBTRIBUT ADD COLUMN ORIGEMDADO SMALLINT;
ALTER TABLE INFADICAPURACAOICMSST ADD COLUMN ORIGEMDADO SMALLINT;

-- The number an import gives each payment-instrument total of 1601, numbered on within the table.
ALTER TABLE LCTOFISSPED1601 ADD COLUMN IDLCTOFISSPED1601 INTEGER;

-- The number of an extra-apuração ICMS credit among the credits of its operation and date (1200), which its uses
-- (1210) carry, and where the credit came from (3: imported from a file).
ALTER TABLE CREDITOFISCALICMS ADD COLUMN SEQCREDFIS INTEGER;
ALTER TABLE CREDITOFISCALICMS ADD COLUMN ORIGEMDADO SMALLINT;
ALTER TABLE CREDITOFISCALUTILICMS ADD COLUMN SEQCREDFIS INTEGER;
