leading text
-----BEGIN SSH SIGNATURE-----
U1NIU0lHA 	A 	A 	A 	A 	QA 	A 	A 	DMA 	A 	A 	A 	Lc3NoLWVkMjU1MTkA 	A 	A 	A 	glhs6SA 	zDkhC7WKNYgd3BDC2ynL
GbiEBLHpVqgeuu9ykA 	A 	A 	A 	EZmlsZQA 	A 	A 	A 	A 	A 	A 	A 	A 	Gc2hhNTEyA 	A 	A 	A 	UwA 	A 	A 	A 	tzc2gtZWQyNTUx
OQA 	A 	A 	EA 	Lmdz0naZ+A 	Tz5jDS4C0j2q4yJClDRiFbn0XpHx7zjTVOnM89hN0DywV612TH5CA 	
vvOcm11/A 	7BVIExfcMA 	oIM
-----END SSH SIGNATURE-----
trailing text
