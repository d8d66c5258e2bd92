"""Python's standard smtplib sending the same messages as the benchmark:
one connection, then rset() and sendmail() per message.

    smtplib_client.py PORT COUNT MESSAGE_FILE

Prints the seconds from connect to quit.
"""
import smtplib
import sys
import time


def main():
    port, count, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    with open(path, "rb") as f:
        message = f.read()
    start = time.perf_counter()
    client = smtplib.SMTP("127.0.0.1", port)
    client.ehlo("bench")
    for _ in range(count):
        client.rset()
        client.sendmail("nadawca@example.com", ["odbiorca@example.com"], message)
    client.quit()
    print(f"{time.perf_counter() - start:.6f}")


if __name__ == "__main__":
    main()
