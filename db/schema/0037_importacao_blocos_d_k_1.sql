-- The collection and delivery parties of a carried document (D161) name their kind of registration (1 CPF, 2 CNPJ)
-- like its sender and recipient, and the carried document keeps its species ("NF", "NFe"; "BPR", "BPA", "NB", "BPF"
-- for the tickets an RMD summarises).
ALTER TABLE LCTOFISSAICONFRETE ADD COLUMN TIPOINSCRCOL SMALLINT;
ALTER TABLE LCTOFISSAICONFRETE ADD COLUMN TIPOINSCRENTG SMALLINT;
ALTER TABLE LCTOFISSAICONFRETE ADD COLUMN ESPECIENF VARCHAR(5);
