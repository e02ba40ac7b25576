# An old stand-alone file agent that the agent for Windows replaces only by removal.
INSERT INTO RestrictedProducts (UpgradeCode, VersionMin, VersionMax) VALUES ('{5D2E7A10-3C4B-4F8E-A1D2-6B7C8D9E0F12}', '2.0.0', '12.5.0')
