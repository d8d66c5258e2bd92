"""A throwaway certificate authority and the server certificates the TLS
tests need, written as PEM files into the given directory:

  ca.pem                     the authority the tests trust (SSL_CERT_FILE)
  <case>.pem, <case>.key     a server certificate (with its chain) and key

Cases: good (localhost and 127.0.0.1), wronghost, expired, notyet,
selfsigned, selfsigned2, unknownissuer (from an authority nobody trusts).
"""
import datetime
import ipaddress
import os
import sys

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import NameOID

NOW = datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None)
DAY = datetime.timedelta(days=1)


def key():
    return ec.generate_private_key(ec.SECP256R1())


def name(cn):
    return x509.Name([x509.NameAttribute(NameOID.ORGANIZATION_NAME, "Listowiec testy"),
                      x509.NameAttribute(NameOID.COMMON_NAME, cn)])


def authority(cn):
    k = key()
    cert = (x509.CertificateBuilder().subject_name(name(cn)).issuer_name(name(cn))
            .public_key(k.public_key()).serial_number(x509.random_serial_number())
            .not_valid_before(NOW - DAY).not_valid_after(NOW + 30 * DAY)
            .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
            .add_extension(x509.KeyUsage(False, False, False, False, False, True, True, False, False),
                           critical=True)
            .sign(k, hashes.SHA256()))
    return cert, k


def leaf(cn, names, issuer, before, after, self_signed=False):
    k = key()
    alt = [x509.DNSName(n) for n in names if not n[0].isdigit()]
    alt += [x509.IPAddress(ipaddress.ip_address(n)) for n in names if n[0].isdigit()]
    issuer_cert, issuer_key = (None, k) if self_signed else issuer
    builder = (x509.CertificateBuilder().subject_name(name(cn))
               .issuer_name(name(cn) if self_signed else issuer_cert.subject)
               .public_key(k.public_key()).serial_number(x509.random_serial_number())
               .not_valid_before(before).not_valid_after(after)
               .add_extension(x509.SubjectAlternativeName(alt), critical=False))
    cert = builder.sign(issuer_key, hashes.SHA256())
    chain = [cert] if self_signed else [cert, issuer_cert]
    return chain, k


def write(directory, case, chain, k):
    with open(os.path.join(directory, case + ".pem"), "wb") as f:
        for c in chain:
            f.write(c.public_bytes(serialization.Encoding.PEM))
    with open(os.path.join(directory, case + ".key"), "wb") as f:
        f.write(k.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                serialization.NoEncryption()))


def main():
    directory = sys.argv[1]
    ca = authority("Listowiec test CA")
    other = authority("Unknown test CA")
    with open(os.path.join(directory, "ca.pem"), "wb") as f:
        f.write(ca[0].public_bytes(serialization.Encoding.PEM))
    local = ["localhost", "127.0.0.1"]
    cases = {
        "good": leaf("localhost", local, ca, NOW - DAY, NOW + 10 * DAY),
        "wronghost": leaf("other.example", ["other.example"], ca, NOW - DAY, NOW + 10 * DAY),
        "expired": leaf("localhost", local, ca, NOW - 10 * DAY, NOW - DAY),
        "notyet": leaf("localhost", local, ca, NOW + DAY, NOW + 10 * DAY),
        "selfsigned": leaf("localhost", local, None, NOW - DAY, NOW + 10 * DAY, self_signed=True),
        "selfsigned2": leaf("localhost", local, None, NOW - DAY, NOW + 10 * DAY, self_signed=True),
        "unknownissuer": leaf("localhost", local, other, NOW - DAY, NOW + 10 * DAY),
    }
    for case, (chain, k) in cases.items():
        write(directory, case, chain, k)


if __name__ == "__main__":
    main()
