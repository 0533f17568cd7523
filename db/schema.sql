-- Layout of a current VELTO.FDB. Column order is physical order: several statements insert
-- without a column list and rely on it, so new columns only ever go at the end of a table.
-- Statements end with ";" at the end of a line; "--" lines are comments.

create table ADR (
  ADNR integer not null,
  ANNR smallint,
  TINR smallint,
  INST varchar(50),
  NNAM varchar(20),
  VNAM varchar(20),
  LKZ char(4),
  PLZ char(10),
  ORT varchar(40),
  STR varchar(40),
  HNR char(7),
  MEMO varchar(250),
  STAT smallint,
  constraint PK_ADR primary key (ADNR)
);

create table MTG (
  ADNR integer,
  VERB varchar(10),
  MTNR varchar(30),
  VON date,
  BIS date,
  GEBDAT date,
  OGNR integer,
  LGNR integer,
  STAT smallint
);

create table AMT (
  AMT integer not null,
  BEZ varchar(60),
  BER varchar(10),
  constraint PK_AMT primary key (AMT)
);

create table AMTSTR (
  ADNR integer,
  AMT integer,
  BER varchar(10),
  VON date,
  BIS date,
  STAT smallint
);

create table COM (
  ADNR integer,
  TYP integer,
  LFN integer,
  TXT varchar(100),
  PUB integer,
  STAT smallint
);

create table ANR (
  ANNR smallint not null,
  BEZ varchar(10),
  BRFA varchar(50),
  constraint PK_ANR primary key (ANNR)
);

create table TIT (
  TINR smallint not null,
  ABK varchar(20),
  BRFT varchar(40),
  constraint PK_TIT primary key (TINR)
);

create table LAND (
  LKZ char(4) not null,
  BEZ char(40),
  constraint PK_LAND primary key (LKZ)
);

create table LG (
  LGNR integer not null,
  LGNAME varchar(40),
  constraint PK_LG primary key (LGNR)
);

create table OG (
  OG integer not null,
  LG integer,
  BEZ varchar(40),
  AKT integer,
  STAT smallint
);

create table VERB (
  ABK varchar(10),
  BEZ varchar(60),
  AKTIV integer
);

create table HUND (
  LFNR integer not null,
  ZBNR varchar(20),
  NAME varchar(60),
  SEX varchar(1),
  TATO varchar(8),
  CHIP varchar(15),
  RASS varchar(4),
  KOER varchar(3),
  ABKZ varchar(30),
  WUDT date,
  PAPA integer,
  MAMA integer,
  ZADR integer,
  STAT smallint,
  HAAR varchar(10) default '' not null,
  constraint PK_HUND primary key (LFNR)
);

create table RASSE (
  ABK varchar(4) not null,
  BEZ varchar(25),
  constraint PK_RASSE primary key (ABK)
);

create table HAARART (
  HAARID integer not null,
  HAARKZ varchar(10),
  BEZ varchar(40),
  constraint PK_HAARART_1 primary key (HAARID)
);

create table VERANST (
  VERANSTID integer not null,
  VTYP char(1),
  VERANSTALTER varchar(2),
  LGNR integer,
  OGNR integer,
  OGNAME varchar(40),
  "START" date,
  ENDE date,
  VERORT varchar(40),
  VERGELAENDE varchar(40),
  VERART integer,
  VERLEITER integer,
  SIDBEAUF integer,
  RICHTERA integer,
  RICHTERB integer,
  RICHTERC integer,
  RICHTERZUS integer,
  FAEHRTENL varchar(80),
  SCHUTZDH varchar(80),
  ZAHLART integer,
  BANK varchar(50),
  BLZ varchar(20),
  KONTONR varchar(20),
  ANTRNR varchar(8),
  BEGTAG1 time,
  ENDTAG1 time,
  BEGTAG2 time,
  ENDTAG2 time,
  BEGTAG3 time,
  ENDTAG3 time,
  MEMO varchar(240),
  PRSCHHA smallint,
  PRIP smallint,
  PRFH smallint,
  PRIPO smallint,
  PRFPR smallint,
  PRAD smallint,
  PRBH smallint,
  PRRTP smallint,
  PRGH1 smallint,
  PRRH23 smallint,
  PROBBEG smallint,
  PROB123 smallint,
  PRAGL smallint,
  PRAGM smallint,
  PRAGS smallint,
  PRAGSEN smallint,
  PRJUL smallint,
  PRJUM smallint,
  PRJUS smallint,
  PRWH smallint,
  PRWPO smallint,
  PRDP smallint,
  PRHGH smallint,
  PRANDERE varchar(30),
  PRSK smallint,
  VERSTECKP varchar(80),
  PRHIT smallint,
  PRHWT smallint,
  PRIHT smallint,
  PRIAD smallint,
  PRIGPZTP smallint,
  PRIGPV smallint,
  PRIFHV smallint,
  PRIBGH smallint,
  PRRH3 smallint,
  PRSGP123 smallint,
  PRZAP smallint,
  constraint PK_VERANST primary key (VERANSTID)
);

create table VERART (
  VERARTID integer not null,
  BEZ varchar(50),
  constraint PK_VERART primary key (VERARTID)
);

create table VTYP (
  TYP varchar(1) not null,
  BEZ varchar(25),
  constraint PK_VTYP primary key (TYP)
);

create table ZAHLART (
  ZAHLARTID integer not null,
  BEZ varchar(40),
  constraint PK_ZAHLART primary key (ZAHLARTID)
);

create table TAGPOS (
  POSID integer not null,
  POS1TAG varchar(2),
  POS1ZEIT varchar(5),
  POS2TAG varchar(2),
  POS2ZEIT varchar(5),
  POS3TAG varchar(2),
  POS3ZEIT varchar(5),
  constraint PK_TAGPOS primary key (POSID)
);

create table AUSF (
  AUSFID integer not null,
  BEZ varchar(80) not null
);

create table MELDERG (
  MEID integer not null,
  VERANID integer,
  HUNDID integer,
  PRSTUFE varchar(10),
  KATNR integer,
  LOSNR integer,
  EINGDAT date,
  MELDGEB numeric(9,2),
  BEZ smallint,
  ANWES varchar(1),
  BEIHID integer,
  EIGENTID integer,
  MITEIGID integer,
  HFUEHRID integer,
  JUGENDL smallint,
  LPRDAT date,
  LPRORT varchar(40),
  LPRRICHT integer,
  LPRART varchar(10),
  LPRPKTE integer,
  LPRNOTE varchar(2) not null,
  LPRBEST smallint,
  LPRBB smallint,
  HPFLVERS smallint,
  VERSICH varchar(40),
  VERSNR varchar(20),
  UNBEF varchar(1),
  AUSFALL integer,
  PKTA numeric(9,2),
  NOTEA varchar(2),
  TAGA varchar(2),
  ZEITA time,
  PKTB numeric(9,2),
  NOTEB varchar(2),
  TAGB varchar(2),
  ZEITB time,
  PKTC numeric(9,2),
  NOTEC varchar(2),
  TAGC varchar(2),
  ZEITC time,
  PKTTOT numeric(9,2),
  NOTETOT varchar(2),
  BESTAND smallint,
  TSB varchar(2) not null,
  PLATZSORT varchar(40),
  HFUEHROG integer,
  RH1ART varchar(2),
  constraint PK_MELDERG primary key (MEID)
);

create table SACHKUNDE (
  SKID integer not null,
  PRSTUFE varchar(10) default 'SK-Theorie',
  VERANID integer,
  HFUEHRID integer,
  HFUEHROG integer,
  EINGDAT date,
  MELDGEB numeric(5,2),
  BEZ smallint,
  ANWES varchar(1),
  JUGENDL smallint,
  BESTAND smallint,
  constraint PK_SACHKUNDE_1 primary key (SKID)
);

create table SCHAU (
  VERANSTID integer not null,
  VERANBEZ varchar(80),
  VTYP char(1),
  VERANSTALTER varchar(2),
  LGNR integer,
  OGNR integer,
  OGNAME varchar(40),
  "START" date,
  ENDE date,
  VERORT varchar(40),
  VERGELAENDE varchar(40),
  VERART integer,
  VERLEITER integer,
  SIDBEAUF integer,
  HFERFASSEN smallint,
  VDH smallint,
  constraint PK_SCHAU primary key (VERANSTID)
);

create table SCHAUART (
  SCHAUARTID integer not null,
  BEZ varchar(50),
  GUELTIG_VON date,
  GUELTIG_BIS date
);

create table SCHAUKLASSE (
  SKID integer not null,
  KLASSENNR integer,
  VERANID integer,
  VPLAUSTEXT varchar(30),
  RICHTERID integer,
  KATALOFFSET integer,
  GEBUEHR numeric(9,2),
  TYP varchar(1),
  AKTIVE varchar(1),
  constraint PK_SCHAUKLASSE primary key (SKID)
);

create table SCHAUMELD (
  SMID integer not null,
  VERANID integer,
  HUNDID integer,
  KLASSE varchar(30),
  KATNR integer,
  PLATZ integer,
  EINGDAT date,
  MELDGEB numeric(9,2),
  BEZ smallint,
  ANWES varchar(1),
  EIGENTID integer,
  MITEIGID integer,
  HFUEHRID integer,
  JUGENDL smallint,
  HALTERID integer,
  NOTE varchar(2),
  MEMO varchar(240) not null,
  PORTAL smallint default 0 not null,
  constraint PK_SCHAUMELD primary key (SMID)
);

create table KLASSENBEZ (
  KLASSE_ID integer not null,
  VPLAUSTEXT varchar(20) not null,
  KLASSE varchar(30),
  BEZ varchar(60)
);

create table VPLAUS (
  TYP varchar(1),
  KLASSE varchar(20),
  KEYS varchar(20),
  TEXT varchar(250),
  VON date,
  BIS date
);

create table ABGLEICH (
  ID integer not null,
  TN varchar(20),
  KEYNAME varchar(20),
  KEYALT integer,
  KEYNEU integer,
  STAT smallint,
  FEHLER varchar(20),
  constraint PK_ABGLEICH_1 primary key (ID)
);

-- New keys: one sequence per kind, so that two PCs on one database never take the same key.
create sequence G_HUND;
create sequence G_ADR;
create sequence G_MTG;
create sequence G_TAGPOS;
create sequence G_VERANST;
create sequence G_MELDERG;
create sequence G_SCHAU;
create sequence G_SCHAUKLASSE;
create sequence G_SCHAUMELD;
create sequence G_FREMDEOG;
create sequence G_SACHKUNDE;
create sequence G_ABGLEICH;

create index HNAMI on HUND (NAME);
create index ZBNRI on HUND (ZBNR, SEX);
create index TATOI on HUND (TATO, SEX);
create index CHIPI on HUND (CHIP, SEX);
create index MTGADNRI on MTG (ADNR);
create index TITABK on TIT (ABK);
create index TYPKLASSEKEYSI on VPLAUS (TYP, KLASSE, KEYS);
create index SCHAUIDI on SCHAUMELD (VERANID);
create index SCHIDHUNDIDI on SCHAUMELD (VERANID, HUNDID);
create index SCHIDKLASSEI on SCHAUMELD (VERANID, KLASSE);
create unique index PK_SCHAUART on SCHAUART (SCHAUARTID);
create index KLNRVERANIDI on SCHAUKLASSE (VERANID, KLASSENNR);
create index PRUEFIDI on MELDERG (VERANID);
create index PRUEFIDHUNDIDI on MELDERG (VERANID, HUNDID);
-- Not asked for by any statement's author, but without them the register's searches and the
-- reference guards (whose child is this dog, who bred it, what does this address hold) read
-- every row of tables with hundreds of thousands of rows.
create index ADRNAMEI on ADR (NNAM, VNAM, PLZ);
create index AMTSTRADNRI on AMTSTR (ADNR);
create index COMADNRI on COM (ADNR);
create index HUNDPAPAI on HUND (PAPA);
create index HUNDMAMAI on HUND (MAMA);
create index HUNDZADRI on HUND (ZADR);
-- The searches by whelping date, by town and by institution, the own-row filters and the
-- uniqueness check of a studbook number; salutation and title for the start's check of their
-- codes.
create index HUNDWUDTI on HUND (WUDT);
create index HUNDSTATI on HUND (STAT);
create index ADRSTATI on ADR (STAT);
create index ADRANNRI on ADR (ANNR);
create index ADRTINRI on ADR (TINR);
create index HUNDZBNRUI on HUND computed by (upper(ZBNR));
create index ADRORTUI on ADR computed by (upper(ORT));
create index ADRINSTUI on ADR computed by (upper(INST));
-- What every start asks: whether a level's rules exist, and which addresses hold a judge's
-- office.
create index VPLAUSKLASSEI on VPLAUS (KLASSE);
create index AMTSTRSTATI on AMTSTR (STAT);
