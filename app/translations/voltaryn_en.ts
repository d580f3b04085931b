<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ko_KR">
<context>
    <name>Collection</name>
    <message>
        <source>데이터 수집 자동화 (5분이상 소요)</source>
        <translation>Automated data collection (takes 5 minutes or more)</translation>
    </message>
    <message>
        <source>데이터 수집 자동화 취소</source>
        <translation>Automated data collection cancelled</translation>
    </message>
</context>
<context>
    <name>TfrmCollection</name>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>km/h 이상</source>
        <translation>km/h or more</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Merge Static</source>
        <translation>Merge Static</translation>
    </message>
    <message>
        <source>GPS file</source>
        <translation>GPS file</translation>
    </message>
    <message>
        <source>Out File</source>
        <translation>Out File</translation>
    </message>
    <message>
        <source>Map file</source>
        <translation>Map file</translation>
    </message>
    <message>
        <source>List File</source>
        <translation>List File</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>차량 로그 %1 / %2 · %3%</source>
        <translation>Vehicle log %1 / %2 · %3%</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>데이터 수집</source>
        <translation>Collection</translation>
    </message>
    <message>
        <source>통계 분석</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>종료</source>
        <translation>Quit</translation>
    </message>
</context>
<context>
    <name>TfrmStatics</name>
    <message>
        <source>Delete record?</source>
        <translation>Delete record?</translation>
    </message>
    <message>
        <source>세부과제별</source>
        <translation>Sub-project</translation>
    </message>
    <message>
        <source>전체</source>
        <translation>All</translation>
    </message>
    <message>
        <source>1세부</source>
        <translation>Sub-project 1</translation>
    </message>
    <message>
        <source>2세부</source>
        <translation>Sub-project 2</translation>
    </message>
    <message>
        <source>3세부</source>
        <translation>Sub-project 3</translation>
    </message>
    <message>
        <source>4세부</source>
        <translation>Sub-project 4</translation>
    </message>
    <message>
        <source>5세부</source>
        <translation>Sub-project 5</translation>
    </message>
    <message>
        <source>기타</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>월별</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>지역별</source>
        <translation>Region</translation>
    </message>
    <message>
        <source>충전사용</source>
        <translation>Charging</translation>
    </message>
    <message>
        <source>충전사용</source>
        <comment>days with charging</comment>
        <translation>Charged</translation>
    </message>
    <message>
        <source>충전없음</source>
        <translation>Not charged</translation>
    </message>
    <message>
        <source>차량번호 4자리</source>
        <translation>Car no. (4 digits)</translation>
    </message>
    <message>
        <source>검색</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>지도</source>
        <translation>Map</translation>
    </message>
    <message>
        <source>DB 연결</source>
        <translation>DB link</translation>
    </message>
    <message>
        <source>SQL Ex</source>
        <translation>SQL Ex</translation>
    </message>
</context>
<context>
    <name>runCommand</name>
    <message>
        <source>알 수 없는 오류</source>
        <translation>Unknown failure</translation>
    </message>
</context>
</TS>
