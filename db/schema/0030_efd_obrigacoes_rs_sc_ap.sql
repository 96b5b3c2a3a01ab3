-- What block E reads for the obligations of RS and AP and the ST adjustments of RS: the values of the annexes of
-- the RS apuração, and the order in which a version of a state's form lists its operations.
-- Portable DDL: valid as written on SQLite and PostgreSQL.

-- The annexes of the RS apuração (TIPOANEXO 4, 8, 9, 14 or 15, CODIGOANEXO the line), one row per line and date:
-- amounts due and paid with their due date (annex IV), own ICMS and its payment by kind of apuração (annexes VIII and
-- IX), credits and debits reported as adjustments (AJUSTESPED 1) and the AMPARA fund's share of them.
CREATE TABLE IF NOT EXISTS TOTALICMSRSANEXOS (
    CODIGOEMPRESA INTEGER NOT NULL,
    CODIGOESTAB INTEGER NOT NULL,
    TIPOANEXO SMALLINT NOT NULL,
    CODIGOANEXO INTEGER NOT NULL,
    DATALCTOFIS DATE NOT NULL,
    SEQ INTEGER NOT NULL,
    DATAINICIAL DATE,
    DATAVENCIMENTO DATE,
    DESCRICAO VARCHAR(200),
    VALORCREDITO NUMERIC(15,2),
    QTDPARCCREDITO SMALLINT,
    VALORDEBITO NUMERIC(15,2),
    VALORDEVIDO NUMERIC(15,2),
    VALORPAGO NUMERIC(15,2),
    ICMSPROPRIO NUMERIC(15,2),
    PGTOICMSPROPRIO NUMERIC(15,2),
    ICMSPROPRIOAMPARA NUMERIC(15,2),
    ICMSSUBTRIBUTAMPARA NUMERIC(15,2),
    TIPOAPURACAO SMALLINT,
    AJUSTESPED VARCHAR(1),
    ORIGEMDADO SMALLINT,
    PRIMARY KEY (CODIGOEMPRESA, CODIGOESTAB, TIPOANEXO, CODIGOANEXO, DATALCTOFIS, SEQ)
);

-- The position (ORDEM) of a fiscal operation in a version (VERSAOVALIDADOR, from COMPETENCIA) of a state's form.
CREATE TABLE IF NOT EXISTS OPERACAOFISORDEM (
    COMPETENCIA DATE NOT NULL,
    VERSAOVALIDADOR VARCHAR(30) NOT NULL,
    CODIGOOPERACAOFIS INTEGER NOT NULL,
    ORDEM INTEGER,
    PRIMARY KEY (COMPETENCIA, VERSAOVALIDADOR, CODIGOOPERACAOFIS)
);
