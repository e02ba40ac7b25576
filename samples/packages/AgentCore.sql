# The legacy backup agent cannot stay beside the agent core.
INSERT INTO RestrictedProducts (UpgradeCode, VersionMin, VersionMax) VALUES ('{5D2E7A10-3C4B-4F8E-A1D2-6B7C8D9E0F11}', '1.0.0', '11.9.9999')
