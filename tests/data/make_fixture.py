#!/usr/bin/env python3
# Usage: tests/data/make_fixture.py
# Writes the small fixture fleet of the end-to-end tests into this folder:
# the vehicle index (CP949), the map settings, the collection and merge lists
# and the month folder 2021-03 with its group lists and four vehicle logs.
# Every row is spelled out below so that the expected day records can be
# worked out by hand; see README.md.
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, lines, encoding="ascii"):
    path = os.path.join(HERE, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode(encoding))


def record(vid, date, time, lat, lon, speed, soc, vspeed, charge):
    """One logger line of 28 fields; fields not read by the pipeline hold filler."""
    fields = [vid, date, time] + ["1"] + ["0"] * 10
    fields += [lon, lat, "35.2", speed, "90", "0", "12.6", soc, vspeed, "0", "0", "0", "0", charge]
    assert len(fields) == 28
    return ",".join(fields)


def e1():
    """Car 101.0021 drives north across midnight, with two position drop-outs."""
    v, d1, d2 = "KEVLOGR010021A", "2021-03-01", "2021-03-02"
    return [
        record(v, d1, "23:59:50", "37.5", "127.0", "0", "80", "0", "N"),
        record(v, d1, "23:59:51", "37.5", "127.0", "0.5", "80", "2", "N"),
        record(v, d1, "23:59:52", "37.5001", "127.0", "11.12", "80", "40", "N"),
        record(v, d1, "23:59:53", "37.5002", "127.0", "11.1234", "80", "40", "N"),
        # No position: the logger writes 0.0 (blanks around it vanish in the split).
        v + "," + d1 + ",23:59:54,1" + ",0" * 10 + ", 0.0 ,0.0,35.2,11.12,90,0,12.6,80,40,0,0,0,0,N",
        record(v, d1, "23:59:55", "37.5004", "127.0", "11.12", "79", "40", "N"),
        record(v, d1, "23:59:56", "37.50050012", "127.0", "11.12", "79", "40", "N"),
        record(v, d1, "23:59:57", "37.5005", "127.0001", "8.82", "79", "32", "N"),
        record(v, d1, "23:59:58", "37.5005", "127.0001", "1.2", "79", "5", "N"),
        record(v, d1, "23:59:59", "37.5005", "127.0001", "0", "79", "0", "N"),
        record(v, d2, "00:00:00", "37.5005", "127.0001", "0", "79", "0", "N"),
        record(v, d2, "00:00:01", "37.5005", "127.0002", "8.82", "79", "32", "N"),
        record(v, d2, "00:00:02", "37.5005", "127.0003", "8.82", "79", "32", "N"),
        record(v, d2, "00:00:03", "0.0", "0.0", "8.82", "79", "32", "N"),
        record(v, d2, "00:00:04", "37.5005", "127.0004", "8.82", "78", "32", "N"),
        record(v, d2, "00:00:05", "37.5005", "127.0005", "1.00", "78", "4", "N"),
        record(v, d2, "00:00:06", "37.5005", "127.0005", "0", "78", "0", "N"),
    ]


def e2():
    """Car 102.0022 charges across midnight; the flag turns N, - and F."""
    v, d1, d2 = "KEVLOGR010022B", "2021-03-01", "2021-03-02"
    at = ("35.1", "129.04")
    return [
        record(v, d1, "23:59:56", *at, "0", "50", "0", "CHG"),
        record(v, d1, "23:59:57", *at, "0", "50", "0", "CHG"),
        record(v, d1, "23:59:58", *at, "0", "51", "0", "CHG"),
        record(v, d1, "23:59:59", *at, "0", "51", "0", "CHG"),
        record(v, d2, "00:00:00", *at, "0", "51", "0", "CHG"),
        record(v, d2, "00:00:01", *at, "0", "52", "0", "CHG"),
        record(v, d2, "00:00:02", *at, "0", "52", "0", "NRM"),
        record(v, d2, "00:00:03", *at, "0", "53", "0", "-"),
        record(v, d2, "00:00:04", *at, "0", "54", "0", "FULL"),
    ]


def e3():
    """Index number 219 (fixed car code 957.0236): one short day, no charging state."""
    v, d = "KEVLOGR010219C", "2021-03-02"
    return [
        record(v, d, "10:00:00", "37.2", "127.1", "3", "60", "11", "-"),
        record(v, d, "10:00:01", "37.2", "127.1", "3", "60", "11", "-"),
        record(v, d, "10:00:02", "37.20003", "127.1", "3", "60", "11", "-"),
        record(v, d, "10:00:03", "37.20006", "127.1", "3", "60", "11", "-"),
        record(v, d, "10:00:04", "37.20006", "127.1", "0", "60", "0", "-"),
    ]


def e4():
    """Car 103.0023 never has a position: an empty GPS file, a header-only summary."""
    v, d = "KEVLOGR010023D", "2021-03-02"
    return [record(v, d, "09:00:0%d" % s, "0.0", "0.0", "0", "70", "0", "N") for s in range(3)]


def main():
    write("Index_ID_Num_ANSI.txt", [
        "21,101.0021,서울,택시",
        '22,102.0022,"경기 수원",화물',
        "23,103.0023,부산,자가용",
    ], "cp949")
    write("Voltaryn.ini", [
        "; map settings of the fixture fleet (the key is a placeholder)",
        "[Map]",
        "SdkHost=dapi.kakao.com",
        "AppKey=0123456789abcdef0123456789abcdef",
        "ServerUrl=http://localhost:8000/Map/",
    ])
    write("Auto_Collect.txt", ["2021-03\\Idata_1_List.csv", "2021-03\\Idata_2_List.csv"])
    write("Result_Merge.txt", ["2021-03\\Idata_1_List_Result.txt", "2021-03\\Idata_2_List_Result.txt"])
    write("2021-03/Idata_1_List.csv", ["E1", "E2", "E9"])  # E9 has no log
    write("2021-03/Idata_2_List.csv", ["E4", "E3"])
    write("2021-03/E1.csv", e1())
    write("2021-03/E2.csv", e2())
    write("2021-03/E3.csv", e3())
    write("2021-03/E4.csv", e4())


if __name__ == "__main__":
    main()
