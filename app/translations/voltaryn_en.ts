<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ko_KR">
<context>
    <name>ChartsPanel</name>
    <message>
        <source>필터의 날이 아직 없습니다.</source>
        <translation>No days of the filter yet.</translation>
    </message>
</context>
<context>
    <name>Collection</name>
    <message>
        <location filename="../collection_view.cpp" line="461"/>
        <source>데이터 수집 자동화 (5분이상 소요)</source>
        <translation>Automated data collection (takes 5 minutes or more)</translation>
    </message>
    <message>
        <location filename="../collection_view.cpp" line="463"/>
        <source>데이터 수집 자동화 취소</source>
        <translation>Automated data collection cancelled</translation>
    </message>
</context>
<context>
    <name>EventsTab</name>
    <message>
        <location filename="../events_tab.cpp" line="214"/>
        <location filename="../events_tab.cpp" line="215"/>
        <source>DB 연결 후에 보입니다</source>
        <translation>Shown once the database is linked</translation>
    </message>
    <message>
        <location filename="../events_tab.cpp" line="220"/>
        <source>주행</source>
        <translation>Drives</translation>
    </message>
    <message>
        <location filename="../events_tab.cpp" line="221"/>
        <source>충전 세션</source>
        <translation>Charging sessions</translation>
    </message>
    <message>
        <location filename="../events_tab.cpp" line="230"/>
        <source>표 %1 이 없습니다: 주행 파일 단계, Merge, load-db 로 만드세요</source>
        <translation>No table %1: make it with the Drives file step, Merge and load-db</translation>
    </message>
    <message>
        <location filename="../events_tab.cpp" line="236"/>
        <source>%1 %2건</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location filename="../events_tab.cpp" line="238"/>
        <source> (처음 %1건 표시)</source>
        <translation> (the first %1 shown)</translation>
    </message>
    <message>
        <location filename="../events_tab.cpp" line="242"/>
        <source>조건에 맞는 %1 없음</source>
        <translation>No %1 match the filters</translation>
    </message>
    <message>
        <location filename="../events_tab.cpp" line="261"/>
        <source>주행 · %1 · %2 · %3 km</source>
        <translation>Drive · %1 · %2 · %3 km</translation>
    </message>
    <message>
        <location filename="../events_tab.cpp" line="264"/>
        <source>충전 · %1 · %2 · SOC +%3 %p</source>
        <translation>Charge · %1 · %2 · SOC +%3 %p</translation>
    </message>
    <message>
        <location filename="../events_tab.cpp" line="283"/>
        <source>주행 (주행 속도가 MinSpeed 넘는 줄, %1초 넘게 끊기면 나눔)</source>
        <translation>Drives (rows faster than MinSpeed, split at gaps of more than %1 s)</translation>
    </message>
    <message>
        <location filename="../events_tab.cpp" line="284"/>
        <source>충전 세션 (충전 표시 C인 줄, %1초 넘게 끊기면 나눔)</source>
        <translation>Charging sessions (rows flagged C, split at gaps of more than %1 s)</translation>
    </message>
</context>
<context>
    <name>ProgramFolder</name>
    <message>
        <source>Voltaryn 은 차량 색인(Index_ID_Num_ANSI.txt), 데이터베이스(BigData.db)와 설정(Voltaryn.ini)을 프로그램 폴더에 둡니다. 아직 프로그램 폴더가 없습니다: 아래 폴더를 만들어 쓸까요?</source>
        <translation>Voltaryn keeps the vehicle index (Index_ID_Num_ANSI.txt), the database (BigData.db) and the settings (Voltaryn.ini) in its program folder. There is no program folder yet: create and use the folder below?</translation>
    </message>
    <message>
        <source>찾아보기…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>프로그램 폴더</source>
        <translation>Program folder</translation>
    </message>
    <message>
        <source>이 폴더 쓰기</source>
        <translation>Use this folder</translation>
    </message>
    <message>
        <source>종료</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>프로그램 폴더: %1</source>
        <translation>Program folder: %1</translation>
    </message>
    <message>
        <source>Index_ID_Num_ANSI.txt: 새로 만든 빈 차량 색인입니다. 차량마다 한 줄을 넣으세요.</source>
        <translation>Index_ID_Num_ANSI.txt: a new, empty vehicle index. Add one line per vehicle.</translation>
    </message>
    <message>
        <source>Index_ID_Num_ANSI.txt: 있던 차량 색인을 그대로 씁니다.</source>
        <translation>Index_ID_Num_ANSI.txt: the vehicle index already there is used as it is.</translation>
    </message>
    <message>
        <source>Voltaryn.ini: 새로 만든 설정 파일입니다. 지도 서버([Map])와 창의 언어([UI] Language)를 정합니다; 모든 값은 기본값의 주석입니다.</source>
        <translation>Voltaryn.ini: a new settings file. It sets the map server ([Map]) and the language of the windows ([UI] Language); every value is a comment showing its default.</translation>
    </message>
    <message>
        <source>Voltaryn.ini: 있던 설정 파일을 그대로 씁니다.</source>
        <translation>Voltaryn.ini: the settings file already there is used as it is.</translation>
    </message>
    <message>
        <source>BigData.db: 병합 표에서 voltaryn-cli load-db 로 만듭니다.</source>
        <translation>BigData.db: made from the merged table with voltaryn-cli load-db.</translation>
    </message>
    <message>
        <source>다음 시작에도 이 폴더를 씁니다. --home DIR 이나 VOLTARYN_HOME 이 주어지면 그 폴더가 우선합니다.</source>
        <translation>Later starts use this folder too. A folder given with --home DIR or VOLTARYN_HOME comes first.</translation>
    </message>
</context>
<context>
    <name>SavedFileNote</name>
    <message>
        <location filename="../saved_file_note.cpp" line="47"/>
        <source>%1 을 열 프로그램이 없습니다.</source>
        <translation>No program could open %1.</translation>
    </message>
    <message>
        <location filename="../saved_file_note.cpp" line="54"/>
        <source>%1 을 열 수 없습니다.</source>
        <translation>Cannot open %1.</translation>
    </message>
    <message>
        <location filename="../saved_file_note.cpp" line="59"/>
        <source>저장함:</source>
        <translation>Saved:</translation>
    </message>
    <message>
        <location filename="../saved_file_note.cpp" line="60"/>
        <source>열기</source>
        <translation>Open</translation>
    </message>
    <message>
        <location filename="../saved_file_note.cpp" line="61"/>
        <source>파일을 엽니다</source>
        <translation>Opens the file</translation>
    </message>
    <message>
        <location filename="../saved_file_note.cpp" line="62"/>
        <source>폴더 열기</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <location filename="../saved_file_note.cpp" line="63"/>
        <source>파일이 있는 폴더를 엽니다</source>
        <translation>Opens the folder that holds the file</translation>
    </message>
</context>
<context>
    <name>StaticsExportBar</name>
    <message>
        <location filename="../statics_export_bar.cpp" line="109"/>
        <location filename="../statics_export_bar.cpp" line="118"/>
        <source>GIS 내보내기</source>
        <translation>Export to GIS</translation>
    </message>
    <message>
        <location filename="../statics_export_bar.cpp" line="109"/>
        <source>GeoPackage (*.gpkg)</source>
        <translation>GeoPackage (*.gpkg)</translation>
    </message>
    <message>
        <location filename="../statics_export_bar.cpp" line="120"/>
        <source>필터의 날, 주행, 충전을 GeoPackage 레이어로 저장합니다 (QGIS 등에서 열림)</source>
        <translation>Saves the filter&apos;s days, drives and charging sessions as GeoPackage layers (opens in QGIS and other GIS programs)</translation>
    </message>
    <message>
        <location filename="../statics_export_bar.cpp" line="80"/>
        <source>표의 행 내보내기</source>
        <translation>Export table rows</translation>
    </message>
    <message>
        <location filename="../statics_export_bar.cpp" line="80"/>
        <source>SQL 결과 내보내기</source>
        <translation>Export SQL result</translation>
    </message>
    <message>
        <location filename="../statics_export_bar.cpp" line="82"/>
        <source>CSV (UTF-8) (*.csv);;Excel 통합 문서 (*.xlsx)</source>
        <translation>CSV (UTF-8) (*.csv);;Excel workbook (*.xlsx)</translation>
    </message>
    <message>
        <location filename="../statics_export_bar.cpp" line="92"/>
        <location filename="../statics_export_bar.cpp" line="106"/>
        <source>경로 내보내기</source>
        <translation>Export route</translation>
    </message>
    <message>
        <location filename="../statics_export_bar.cpp" line="93"/>
        <source>GPX (*.gpx);;GeoJSON (*.geojson)</source>
        <translation>GPX (*.gpx);;GeoJSON (*.geojson)</translation>
    </message>
    <message>
        <location filename="../statics_export_bar.cpp" line="98"/>
        <source>보고서 저장</source>
        <translation>Save report</translation>
    </message>
    <message>
        <location filename="../statics_export_bar.cpp" line="98"/>
        <source>HTML (*.html)</source>
        <translation>HTML (*.html)</translation>
    </message>
    <message>
        <location filename="../statics_export_bar.cpp" line="103"/>
        <source>내보내기</source>
        <translation>Export</translation>
    </message>
    <message>
        <location filename="../statics_export_bar.cpp" line="104"/>
        <source>표의 행 (현재 필터)…</source>
        <translation>Table rows (current filter)…</translation>
    </message>
    <message>
        <location filename="../statics_export_bar.cpp" line="105"/>
        <source>SQL 결과…</source>
        <translation>SQL result…</translation>
    </message>
    <message>
        <location filename="../statics_export_bar.cpp" line="107"/>
        <source>보고서</source>
        <translation>Report</translation>
    </message>
</context>
<context>
    <name>StaticsFilterBar</name>
    <message>
        <location filename="../statics_filter_bar.cpp" line="184"/>
        <source>세부과제별</source>
        <translation>Sub-project</translation>
    </message>
    <message>
        <location filename="../statics_filter_bar.cpp" line="185"/>
        <source>전체</source>
        <translation>All</translation>
    </message>
    <message>
        <location filename="../statics_filter_bar.cpp" line="186"/>
        <source>1세부</source>
        <translation>Sub-project 1</translation>
    </message>
    <message>
        <location filename="../statics_filter_bar.cpp" line="186"/>
        <source>2세부</source>
        <translation>Sub-project 2</translation>
    </message>
    <message>
        <location filename="../statics_filter_bar.cpp" line="186"/>
        <source>3세부</source>
        <translation>Sub-project 3</translation>
    </message>
    <message>
        <location filename="../statics_filter_bar.cpp" line="187"/>
        <source>4세부</source>
        <translation>Sub-project 4</translation>
    </message>
    <message>
        <location filename="../statics_filter_bar.cpp" line="187"/>
        <source>5세부</source>
        <translation>Sub-project 5</translation>
    </message>
    <message>
        <location filename="../statics_filter_bar.cpp" line="187"/>
        <source>기타</source>
        <translation>Other</translation>
    </message>
    <message>
        <location filename="../statics_filter_bar.cpp" line="189"/>
        <source>월별</source>
        <translation>Month</translation>
    </message>
    <message>
        <location filename="../statics_filter_bar.cpp" line="192"/>
        <source>지역별</source>
        <translation>Region</translation>
    </message>
    <message>
        <location filename="../statics_filter_bar.cpp" line="196"/>
        <source>충전사용</source>
        <translation>Charging</translation>
    </message>
    <message>
        <location filename="../statics_filter_bar.cpp" line="197"/>
        <source>충전사용</source>
        <comment>days with charging</comment>
        <translation>Charged</translation>
    </message>
    <message>
        <location filename="../statics_filter_bar.cpp" line="197"/>
        <source>충전없음</source>
        <translation>Not charged</translation>
    </message>
    <message>
        <location filename="../statics_filter_bar.cpp" line="199"/>
        <source>차량번호 4자리</source>
        <translation>Car no. (4 digits)</translation>
    </message>
    <message>
        <location filename="../statics_filter_bar.cpp" line="200"/>
        <source>검색</source>
        <translation>Search</translation>
    </message>
    <message>
        <location filename="../statics_filter_bar.cpp" line="201"/>
        <source>지도</source>
        <translation>Map</translation>
    </message>
    <message>
        <location filename="../statics_filter_bar.cpp" line="202"/>
        <source>DB 연결</source>
        <translation>DB link</translation>
    </message>
</context>
<context>
    <name>StaticsRoutePane</name>
    <message>
        <location filename="../statics_route_pane.cpp" line="27"/>
        <location filename="../statics_route_pane.cpp" line="126"/>
        <source>차량 · 날짜 · km · 주행 h · 충전 h</source>
        <translation>car · day · km · driving h · charging h</translation>
    </message>
    <message>
        <location filename="../statics_route_pane.cpp" line="58"/>
        <source>%1 · %2 · %3 km · 주행 %4 h · 충전 %5 h</source>
        <translation>%1 · %2 · %3 km · driving %4 h · charging %5 h</translation>
    </message>
    <message>
        <location filename="../statics_route_pane.cpp" line="75"/>
        <source>표시할 경로가 없습니다</source>
        <translation>No route to show</translation>
    </message>
    <message>
        <location filename="../statics_route_pane.cpp" line="98"/>
        <source>지도 서버에 %1 차량의 %2 지도 페이지가 없습니다.</source>
        <translation>The map server has no map page for car %1 on %2.</translation>
    </message>
    <message>
        <location filename="../statics_route_pane.cpp" line="99"/>
        <source>지도 서버가 %1 차량의 %2 지도 페이지 대신 HTTP %3 오류로 답했습니다.</source>
        <translation>The map server answered HTTP error %3 instead of the map page for car %1 on %2.</translation>
    </message>
    <message>
        <location filename="../statics_route_pane.cpp" line="102"/>
        <source>지도 서버가 응답하지 않아 %1 차량의 %2 지도 페이지를 불러오지 못했습니다 (%3).</source>
        <translation>The map server does not answer, so the map page for car %1 on %2 could not be loaded (%3).</translation>
    </message>
    <message>
        <location filename="../statics_route_pane.cpp" line="106"/>
        <source>지도 페이지는 데이터 수집 화면의 &quot;Map file&quot; 단계가 만들고, voltaryn-cli publish-maps 가 지도 서버의 폴더로 복사합니다.</source>
        <translation>Map pages are made by the &quot;Map file&quot; step of the data collection view; voltaryn-cli publish-maps copies them to the map server&apos;s folder.</translation>
    </message>
    <message>
        <location filename="../statics_route_pane.cpp" line="108"/>
        <source>설정된 지도 서버 주소 (Voltaryn.ini 의 [Map] ServerUrl): %1</source>
        <translation>Configured map server address ([Map] ServerUrl in Voltaryn.ini): %1</translation>
    </message>
    <message>
        <location filename="../statics_route_pane.cpp" line="109"/>
        <source>지도 페이지를 불러오지 못했습니다</source>
        <translation>The map page could not be loaded</translation>
    </message>
    <message>
        <source>지도 서버가 실행 중인지 확인하세요. scripts/run 이 http://127.0.0.1:8000/ 에 지도 서버를 시작합니다. 서버 주소는 Voltaryn.ini 의 MapServerUrl 입니다.</source>
        <translation type="vanished">Check that the map server is running. scripts/run starts one on http://127.0.0.1:8000/. The server&apos;s address is MapServerUrl in Voltaryn.ini.</translation>
    </message>
</context>
<context>
    <name>StaticsSqlPane</name>
    <message>
        <location filename="../statics_sql_pane.cpp" line="84"/>
        <source>이 SQL은 데이터를 바꿉니다:
%1

실행할까요?</source>
        <translation>This SQL changes data:
%1

Run it?</translation>
    </message>
    <message numerus="yes">
        <location filename="../statics_sql_pane.cpp" line="152"/>
        <source>%n개 행이 바뀌었습니다.</source>
        <translation>
            <numerusform>%n row changed</numerusform>
            <numerusform>%n rows changed</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../statics_sql_pane.cpp" line="163"/>
        <source>SQL Ex</source>
        <translation>SQL Ex</translation>
    </message>
    <message>
        <location filename="../statics_sql_pane.cpp" line="163"/>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../statics_sql_pane.cpp" line="166"/>
        <source>SQL 실행 중… (Esc: 취소)</source>
        <translation>Running the SQL… (Esc: cancel)</translation>
    </message>
    <message>
        <location filename="../statics_sql_pane.cpp" line="168"/>
        <source>SQL 실행을 취소했습니다. 바뀐 것은 없습니다.</source>
        <translation>The SQL was cancelled. Nothing was changed.</translation>
    </message>
</context>
<context>
    <name>TfrmCollection</name>
    <message>
        <location filename="../collection_view.cpp" line="290"/>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <location filename="../collection_view.cpp" line="291"/>
        <source>km/h 이상</source>
        <translation>km/h or more</translation>
    </message>
    <message>
        <location filename="../collection_view.cpp" line="292"/>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <location filename="../collection_view.cpp" line="293"/>
        <source>중지</source>
        <translation>Stop</translation>
    </message>
    <message>
        <location filename="../collection_view.cpp" line="294"/>
        <source>진행 중인 작업을 멈춥니다 (Esc)</source>
        <translation>Stops the work in progress (Esc)</translation>
    </message>
    <message>
        <location filename="../collection_view.cpp" line="295"/>
        <source>Merge Static</source>
        <translation>Merge Static</translation>
    </message>
    <message>
        <source>GPS file</source>
        <translation type="vanished">GPS file</translation>
    </message>
    <message>
        <source>Out File</source>
        <translation type="vanished">Out File</translation>
    </message>
    <message>
        <source>Map file</source>
        <translation type="vanished">Map file</translation>
    </message>
    <message>
        <location filename="../collection_view.cpp" line="296"/>
        <source>동시 작업</source>
        <translation>Jobs</translation>
    </message>
    <message>
        <location filename="../collection_view.cpp" line="297"/>
        <source>동시에 분석하는 차량 로그의 수</source>
        <translation>How many vehicle logs are analysed at the same time</translation>
    </message>
    <message>
        <location filename="../collection_view.cpp" line="298"/>
        <source>변경된 로그만</source>
        <translation>Changed only</translation>
    </message>
    <message>
        <location filename="../collection_view.cpp" line="300"/>
        <source>선택한 단계의 출력이 로그, 차량 색인과 설정보다 새로우면 그 로그를 건너뜁니다</source>
        <translation>Skips a log whose outputs of the ticked steps are newer than the log, the vehicle index and the settings</translation>
    </message>
    <message>
        <location filename="../collection_view.cpp" line="301"/>
        <source>오류가 나도 계속</source>
        <translation>Keep going</translation>
    </message>
    <message>
        <location filename="../collection_view.cpp" line="302"/>
        <source>분석에 실패한 로그를 기록하고 다음 로그로 넘어갑니다 (끄면 첫 실패에서 실행을 끝냅니다)</source>
        <translation>Logs a vehicle log whose analysis fails and goes on with the next (else the first failure ends the run)</translation>
    </message>
    <message>
        <location filename="../collection_view.cpp" line="305"/>
        <source>List File</source>
        <translation>List File</translation>
    </message>
    <message>
        <location filename="../collection_view.cpp" line="309"/>
        <source>열기</source>
        <translation>Open</translation>
    </message>
    <message numerus="yes">
        <location filename="../collection_view.cpp" line="528"/>
        <source>그 밖에 %n개</source>
        <translation>
            <numerusform>and %n more</numerusform>
            <numerusform>and %n more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../collection_view.cpp" line="529"/>
        <source>일 요약 파일 %n개가 차량 로그보다 오래되었습니다. 로그가 바뀐 뒤 다시 요약되지 않아 예전 내용 그대로 병합되었습니다:
%1</source>
        <translation>
            <numerusform>%n day summary file is older than its vehicle log. It was not made again after the log changed and went into the merged table as it was:
%1</numerusform>
            <numerusform>%n day summary files are older than their vehicle logs. They were not made again after the logs changed and went into the merged table as they were:
%1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../collection_view.cpp" line="548"/>
        <source>주행 · 충전 · 품질 파일 %n개가 차량 로그보다 오래되었습니다. 로그가 바뀐 뒤 다시 만들어지지 않아 예전 내용 그대로 병합되었습니다:
%1</source>
        <translation>
            <numerusform>%n drives, charges or day quality file is older than its vehicle log. It was not made again after the log changed and went into the merged files as it was:
%1</numerusform>
            <numerusform>%n drives, charges or day quality files are older than their vehicle logs. They were not made again after the logs changed and went into the merged files as they were:
%1</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../collection_view.cpp" line="679"/>
        <source>목록 %1/%2 · 로그 %3/%4 · %5% · 남은 시간 %6</source>
        <translation>List %1/%2 · log %3/%4 · %5% · %6 left</translation>
    </message>
    <message>
        <location filename="../collection_view.cpp" line="688"/>
        <source>차량 로그 %1 / %2 · %3%</source>
        <translation>Vehicle log %1 / %2 · %3%</translation>
    </message>
    <message>
        <location filename="../collection_view.cpp" line="310"/>
        <location filename="../collection_view.cpp" line="725"/>
        <source>로그 저장</source>
        <translation>Save log</translation>
    </message>
    <message>
        <location filename="../collection_view.cpp" line="311"/>
        <source>메시지 로그를 UTF-8 텍스트 파일로 저장합니다</source>
        <translation>Saves the message log as a UTF-8 text file</translation>
    </message>
    <message>
        <location filename="../collection_view.cpp" line="726"/>
        <source>텍스트 (*.txt);;모든 파일 (*)</source>
        <translation>Text (*.txt);;All files (*)</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <location filename="../main_frame.cpp" line="98"/>
        <source>데이터 수집</source>
        <translation>Collection</translation>
    </message>
    <message>
        <location filename="../main_frame.cpp" line="99"/>
        <source>통계 분석</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <location filename="../main_frame.cpp" line="100"/>
        <source>종료</source>
        <translation>Quit</translation>
    </message>
    <message>
        <location filename="../main_frame.cpp" line="159"/>
        <source>데이터 수집이 진행 중입니다. 중지하고 종료할까요?</source>
        <translation>Data collection is running. Stop it and quit?</translation>
    </message>
    <message>
        <location filename="../main_frame.cpp" line="168"/>
        <source>작업을 중지하는 중...</source>
        <translation>Stopping the work...</translation>
    </message>
    <message>
        <source>데이터 수집이 끝났습니다. 종료할까요?</source>
        <translation>Data collection has finished. Quit?</translation>
    </message>
</context>
<context>
    <name>TfrmStatics</name>
    <message>
        <source>Delete record?</source>
        <translation type="vanished">Delete record?</translation>
    </message>
    <message>
        <location filename="../statics_layout.cpp" line="264"/>
        <source>SQL 결과</source>
        <translation>SQL result</translation>
    </message>
    <message>
        <location filename="../statics_layout.cpp" line="265"/>
        <source>차트</source>
        <translation>Charts</translation>
    </message>
    <message>
        <location filename="../statics_layout.cpp" line="266"/>
        <source>주행 · 충전</source>
        <translation>Drives · charges</translation>
    </message>
    <message>
        <location filename="../statics.cpp" line="259"/>
        <source>%2일 중 %1일</source>
        <translation>%1 of %2 days</translation>
    </message>
    <message>
        <location filename="../statics.cpp" line="268"/>
        <source>병합 표에서 만들기: voltaryn-cli load-db BigData_ANSI.csv --db &quot;%1&quot;</source>
        <translation>Make one from the merged table: voltaryn-cli load-db BigData_ANSI.csv --db &quot;%1&quot;</translation>
    </message>
    <message>
        <location filename="../statics.cpp" line="270"/>
        <source>데이터베이스가 없습니다: %1</source>
        <translation>No database: %1</translation>
    </message>
    <message>
        <location filename="../statics.cpp" line="272"/>
        <source>데이터베이스 연결이 끊겨 있습니다. &quot;DB 연결&quot;을 켜세요.</source>
        <translation>The database is disconnected. Check &quot;DB connection&quot;.</translation>
    </message>
    <message>
        <location filename="../statics.cpp" line="274"/>
        <source>SQL 실행 중… (Esc: 취소)</source>
        <translation>Running the SQL… (Esc: cancel)</translation>
    </message>
    <message>
        <location filename="../statics.cpp" line="276"/>
        <source>%1 의 BigData 표를 열 수 없습니다.</source>
        <translation>Cannot open table BigData of %1.</translation>
    </message>
    <message>
        <location filename="../statics.cpp" line="285"/>
        <source>필터에 맞는 날이 없습니다.</source>
        <translation>No day matches the filters.</translation>
    </message>
    <message>
        <location filename="../statics.cpp" line="282"/>
        <source>결과 행이 없습니다.</source>
        <translation>The result has no rows.</translation>
    </message>
    <message>
        <location filename="../statics.cpp" line="296"/>
        <location filename="../statics.cpp" line="309"/>
        <source>%1 차량의 %2</source>
        <translation>car %1, %2</translation>
    </message>
    <message>
        <location filename="../statics.cpp" line="318"/>
        <source>결과 %1행의 기록을 지울까요?</source>
        <translation>Delete the record of result row %1?</translation>
    </message>
    <message>
        <location filename="../statics.cpp" line="319"/>
        <source>%1 기록을 지울까요?</source>
        <translation>Delete the record of %1?</translation>
    </message>
    <message>
        <location filename="../statics_export.cpp" line="71"/>
        <source>내보낼 SQL 결과가 없습니다.</source>
        <translation>There is no SQL result to export.</translation>
    </message>
    <message>
        <location filename="../statics_export.cpp" line="131"/>
        <source>GPS 파일을 찾지 못했습니다</source>
        <translation>GPS file not found</translation>
    </message>
    <message>
        <location filename="../statics_export.cpp" line="147"/>
        <source>GPS-File 칸이 비어 있어 어느 GPS 파일인지 알 수 없습니다.</source>
        <translation>The GPS-File field is empty, so it names no GPS file.</translation>
    </message>
    <message>
        <location filename="../statics_export.cpp" line="150"/>
        <source>GPS 파일 %1 이 찾아본 폴더 어디에도 없습니다:</source>
        <translation>GPS file %1 is in none of the folders looked in:</translation>
    </message>
    <message>
        <location filename="../statics_export.cpp" line="155"/>
        <source>load-db 는 병합 목록이 이름 짓는 로그의 폴더를 데이터베이스에 기록하고, 경로 내보내기로 찾아 준 폴더도 기억합니다.</source>
        <translation>load-db records in the database the folders of the logs that the merge list names, and the folders where you found a GPS file with Export route are remembered too.</translation>
    </message>
    <message>
        <location filename="../statics_export.cpp" line="147"/>
        <source>%1 의 GPS 파일 찾기</source>
        <translation>Find the GPS file %1</translation>
    </message>
    <message>
        <location filename="../statics_export.cpp" line="149"/>
        <source>GPS 파일 (*_GPS.csv);;모든 파일 (*)</source>
        <translation>GPS files (*_GPS.csv);;All files (*)</translation>
    </message>
    <message>
        <source>필터는 SQL 실행이 끝나면 적용됩니다.</source>
        <translation>The filter applies when the SQL has run.</translation>
    </message>
    <message>
        <source>SQL 결과 (이전 SQL)</source>
        <translation>SQL result (earlier SQL)</translation>
    </message>
</context>
<context>
    <name>app_settings</name>
    <message>
        <location filename="../settings.cpp" line="136"/>
        <source>목록 파일 (*_List*.csv Auto_Collect.txt Result_Merge.txt)</source>
        <translation>List files (*_List*.csv Auto_Collect.txt Result_Merge.txt)</translation>
    </message>
</context>
<context>
    <name>core::columns</name>
    <message>
        <location filename="../../core/records/columns.h" line="52"/>
        <source>병합 표의 행 번호</source>
        <translation>Row number in the merged table</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="53"/>
        <source>세부과제 번호</source>
        <translation>Sub-project number</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="54"/>
        <source>차량 번호</source>
        <translation>Car number</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="55"/>
        <source>날짜 (yyyy-mm-dd)</source>
        <translation>Date (yyyy-mm-dd)</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="56"/>
        <source>GPS 주행 거리 (m)</source>
        <translation>Distance by GPS (m)</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="57"/>
        <source>차속 주행 거리 (m)</source>
        <translation>Distance by vehicle speed (m)</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="58"/>
        <source>출발점에서 가장 먼 거리 (m)</source>
        <translation>Farthest distance from the start point (m)</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="59"/>
        <source>주행 시간 (h:mm:ss)</source>
        <translation>Driving time (h:mm:ss)</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="60"/>
        <source>주행 시작 시각 (hh:mm:ss)</source>
        <translation>Driving start time (hh:mm:ss)</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="61"/>
        <source>충전 시간 (h:mm:ss)</source>
        <translation>Charging time (h:mm:ss)</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="62"/>
        <source>충전 시작 시각 (hh:mm:ss)</source>
        <translation>Charging start time (hh:mm:ss)</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="65"/>
        <location filename="../../core/records/columns.h" line="66"/>
        <source>일</source>
        <translation>days</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="65"/>
        <source>주행 시간 (일, 24 h = 1)</source>
        <translation>Driving time (days, 24 h = 1)</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="66"/>
        <source>충전 시간 (일, 24 h = 1)</source>
        <translation>Charging time (days, 24 h = 1)</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="67"/>
        <source>하루 시작 충전 상태 (%)</source>
        <translation>State of charge at the start of the day (%)</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="68"/>
        <source>하루 끝 충전 상태 (%)</source>
        <translation>State of charge at the end of the day (%)</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="69"/>
        <source>차량 기록 파일 이름</source>
        <translation>Name of the vehicle log</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="73"/>
        <source>마지막 위치의 위도 (°)</source>
        <translation>Latitude of the last position (°)</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="74"/>
        <source>마지막 위치의 경도 (°)</source>
        <translation>Longitude of the last position (°)</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="75"/>
        <source>지역</source>
        <translation>Region</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="76"/>
        <source>용도</source>
        <translation>Usage</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="79"/>
        <source>초 (s)</source>
        <translation>seconds (s)</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="80"/>
        <source>미터 (m)</source>
        <translation>metres (m)</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="81"/>
        <source>도 (°)</source>
        <translation>degrees (°)</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="82"/>
        <source>GPS 파일의 줄 번호</source>
        <translation>line number in the GPS file</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="83"/>
        <source>로그의 시작·끝에서 잘림: start, end, both</source>
        <translation>cut by the start or the end of its log: start, end, both</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="100"/>
        <location filename="../../core/records/columns.h" line="126"/>
        <source>SOC %p</source>
        <translation>SOC %p</translation>
    </message>
    <message>
        <location filename="../../core/records/columns.h" line="101"/>
        <source>SOC %p / 100 km</source>
        <translation>SOC %p per 100 km</translation>
    </message>
</context>
<context>
    <name>runCommand</name>
    <message>
        <location filename="../collection_view.cpp" line="362"/>
        <location filename="../run_command.cpp" line="16"/>
        <location filename="../sql_runner.cpp" line="42"/>
        <source>알 수 없는 오류</source>
        <translation>Unknown failure</translation>
    </message>
</context>
</TS>
