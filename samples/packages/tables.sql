# The installer's own tables in every package (wixl cannot make custom tables);
# one msibuild query per line. ModuleComponents stays empty: no merge modules.
CREATE TABLE ModuleComponents (Component CHAR(72) NOT NULL, ModuleID CHAR(72) NOT NULL, Language SHORT NOT NULL PRIMARY KEY Component, ModuleID, Language)
CREATE TABLE RestrictedProducts (UpgradeCode CHAR(38) NOT NULL, VersionMin CHAR(20) NOT NULL, VersionMax CHAR(20) NOT NULL PRIMARY KEY UpgradeCode, VersionMin)
CREATE TABLE QuorbelInstallWizardData (name CHAR(72) NOT NULL, value CHAR(255) NOT NULL PRIMARY KEY name)
