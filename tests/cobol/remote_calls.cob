      *> Calls a Talverin server (the fake one of the tests, started by
      *> the test host with talverin.ini beside this program) through
      *> libdm6cl32.so: CallServer, RemoteCommand, RemoteCopy in both
      *> directions, a refused copy, IntVersionCheck, argument checks,
      *> and a connection of its own that takes a panel message as a
      *> memory handle, reads it, frees it and answers. Checks the
      *> returned arguments and status texts; the host checks the
      *> server's side and the files.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. REMOTE-CALLS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY TALVARG.
       COPY TALVMSG.
       01  PORT-TEXT                   PIC X(5).
       01  PORT-NUMBER                 USAGE BINARY-LONG.
       01  SERVER-Z                    PIC X(10) VALUE Z"localhost".
       01  PREAMBLE-Z                  PIC X(7) VALUE Z"PANELS".
       01  PANEL-ANSWER                PIC X(17)
                                       VALUE "answer from COBOL".
       01  ARG-COUNT                   USAGE BINARY-SHORT UNSIGNED.
       01  CALL-RESULT                 USAGE BINARY-LONG.
       01  PROG-NAME                   PIC X(5) VALUE Z"ECHO".
       01  ECHO-TEXT                   PIC X(11) VALUE "hello world".
       01  STATUS-FIELD                PIC 9(4).
       01  SERVER-NAME                 PIC X(80) VALUE "localhost".
       01  FIRST-TEXT                  PIC X(250).
       01  SECOND-TEXT                 PIC X(250).
       01  OPTION-BYTE                 PIC X.
       01  NEWER-FLAG                  PIC X.
       01  LONG-PATH                   PIC X(40).
       01  SHORT-PATH                  PIC X(8).

       COPY TESTWS.
       01  WS-RESULT-WANT              USAGE BINARY-LONG.
       01  WS-STATUS-WANT              PIC 9(4).
       01  WS-SHOW                     PIC -9(4).
       LINKAGE SECTION.
       01  PANEL-MESSAGE.
           05  PANEL-TYPE              USAGE BINARY-SHORT UNSIGNED.
           05  PANEL-TEXT              PIC X(100).
       PROCEDURE DIVISION.
           PERFORM CALL-A-PROGRAM
           PERFORM RUN-A-COMMAND
           PERFORM COPY-FILES
           PERFORM CHECK-VERSIONS
           PERFORM REFUSE-SHORT-CALLS
           PERFORM TAKE-A-PANEL-MESSAGE
           IF WS-FAILURES = 0
               DISPLAY "remote calls: all checks passed"
           END-IF
           MOVE WS-FAILURES TO RETURN-CODE
           STOP RUN.

      *> The server returns its arguments upper-cased.
       CALL-A-PROGRAM.
           SET TALV-ARG-ADDRESS(1) TO ADDRESS OF ECHO-TEXT
           MOVE LENGTH OF ECHO-TEXT TO TALV-ARG-LENGTH(1)
           MOVE 0 TO TALV-ARG-ROOM(1)
           MOVE 1 TO ARG-COUNT
           CALL "CallServer" USING BY REFERENCE PROG-NAME
               BY VALUE ARG-COUNT BY REFERENCE TALV-ARGUMENTS
               RETURNING CALL-RESULT
           MOVE "CallServer ECHO" TO WS-LABEL
           MOVE 0 TO WS-RESULT-WANT
           PERFORM CHECK-RESULT
           MOVE ECHO-TEXT TO WS-TEXT-GOT
           MOVE "HELLO WORLD" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT.

      *> Argument 1 status, 2 server, 3 and 4 texts, 5 one byte.
       POINT-AT-FIVE.
           SET TALV-ARG-ADDRESS(1) TO ADDRESS OF STATUS-FIELD
           MOVE LENGTH OF STATUS-FIELD TO TALV-ARG-LENGTH(1)
           SET TALV-ARG-ADDRESS(2) TO ADDRESS OF SERVER-NAME
           MOVE LENGTH OF SERVER-NAME TO TALV-ARG-LENGTH(2)
           SET TALV-ARG-ADDRESS(3) TO ADDRESS OF FIRST-TEXT
           MOVE LENGTH OF FIRST-TEXT TO TALV-ARG-LENGTH(3)
           SET TALV-ARG-ADDRESS(4) TO ADDRESS OF SECOND-TEXT
           MOVE LENGTH OF SECOND-TEXT TO TALV-ARG-LENGTH(4)
           SET TALV-ARG-ADDRESS(5) TO ADDRESS OF OPTION-BYTE
           MOVE LENGTH OF OPTION-BYTE TO TALV-ARG-LENGTH(5)
           MOVE 9999 TO STATUS-FIELD
           MOVE 5 TO ARG-COUNT.

       RUN-A-COMMAND.
           PERFORM POINT-AT-FIVE
           MOVE "LIST" TO FIRST-TEXT
           MOVE "ALL" TO SECOND-TEXT
           MOVE "Y" TO OPTION-BYTE
           CALL "RemoteCommand" USING BY VALUE 0 BY VALUE ARG-COUNT
               BY REFERENCE TALV-ARGUMENTS RETURNING CALL-RESULT
           MOVE "RemoteCommand" TO WS-LABEL
           MOVE 0 TO WS-RESULT-WANT
           MOVE 42 TO WS-STATUS-WANT
           PERFORM CHECK-RESULT-AND-STATUS.

       COPY-FILES.
           PERFORM POINT-AT-FIVE
           MOVE "fromserver.txt" TO FIRST-TEXT
           MOVE "REPORT.TXT" TO SECOND-TEXT
           MOVE "I" TO OPTION-BYTE
           PERFORM REMOTE-COPY
           MOVE "RemoteCopy in" TO WS-LABEL
           MOVE 0 TO WS-STATUS-WANT
           PERFORM CHECK-RESULT-AND-STATUS

           PERFORM POINT-AT-FIVE
           MOVE "missing.txt" TO FIRST-TEXT
           MOVE "MISSING.TXT" TO SECOND-TEXT
           MOVE "i" TO OPTION-BYTE
           PERFORM REMOTE-COPY
           MOVE "RemoteCopy refused" TO WS-LABEL
           MOVE 3 TO WS-STATUS-WANT
           PERFORM CHECK-RESULT-AND-STATUS

           PERFORM POINT-AT-FIVE
           MOVE "upload.txt" TO FIRST-TEXT
           MOVE "SRV\UPLOAD.TXT" TO SECOND-TEXT
           MOVE "O" TO OPTION-BYTE
           PERFORM REMOTE-COPY
           MOVE "RemoteCopy out" TO WS-LABEL
           MOVE 0 TO WS-STATUS-WANT
           PERFORM CHECK-RESULT-AND-STATUS.

       REMOTE-COPY.
           CALL "RemoteCopy" USING BY VALUE 0 BY VALUE ARG-COUNT
               BY REFERENCE TALV-ARGUMENTS RETURNING CALL-RESULT
           MOVE 0 TO WS-RESULT-WANT.

      *> The local VERSIONED.DAT differs from the server's in size.
       CHECK-VERSIONS.
           PERFORM POINT-AT-SIX
           MOVE "VERSIONED.DAT" TO FIRST-TEXT
           PERFORM VERSION-CHECK
           MOVE "IntVersionCheck" TO WS-LABEL
           MOVE 0 TO WS-STATUS-WANT
           PERFORM CHECK-RESULT-AND-STATUS
           MOVE NEWER-FLAG TO WS-TEXT-GOT
           MOVE "Y" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           MOVE LONG-PATH TO WS-TEXT-GOT
           MOVE "SRV\VERSIONED.DAT" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           MOVE SHORT-PATH TO WS-TEXT-GOT
           MOVE "SRV\VERS" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT

           PERFORM POINT-AT-SIX
           MOVE "NOSUCH.DAT" TO FIRST-TEXT
           PERFORM VERSION-CHECK
           MOVE "IntVersionCheck no file" TO WS-LABEL
           MOVE 7 TO WS-STATUS-WANT
           PERFORM CHECK-RESULT-AND-STATUS
           MOVE NEWER-FLAG TO WS-TEXT-GOT
           MOVE "?" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT.

       POINT-AT-SIX.
           PERFORM POINT-AT-FIVE
           SET TALV-ARG-ADDRESS(4) TO ADDRESS OF NEWER-FLAG
           MOVE LENGTH OF NEWER-FLAG TO TALV-ARG-LENGTH(4)
           SET TALV-ARG-ADDRESS(5) TO ADDRESS OF LONG-PATH
           MOVE LENGTH OF LONG-PATH TO TALV-ARG-LENGTH(5)
           SET TALV-ARG-ADDRESS(6) TO ADDRESS OF SHORT-PATH
           MOVE LENGTH OF SHORT-PATH TO TALV-ARG-LENGTH(6)
           MOVE "?" TO NEWER-FLAG
           MOVE ALL "-" TO LONG-PATH SHORT-PATH
           MOVE 6 TO ARG-COUNT.

       VERSION-CHECK.
           CALL "IntVersionCheck" USING BY VALUE 0 BY VALUE ARG-COUNT
               BY REFERENCE TALV-ARGUMENTS RETURNING CALL-RESULT
           MOVE 0 TO WS-RESULT-WANT.

      *> Checks come first: argument 1 is left as it was.
       REFUSE-SHORT-CALLS.
           PERFORM POINT-AT-FIVE
           MOVE 4 TO ARG-COUNT
           CALL "RemoteCommand" USING BY VALUE 0 BY VALUE ARG-COUNT
               BY REFERENCE TALV-ARGUMENTS RETURNING CALL-RESULT
           MOVE "RemoteCommand with 4" TO WS-LABEL
           MOVE 110 TO WS-RESULT-WANT
           MOVE 9999 TO WS-STATUS-WANT
           PERFORM CHECK-RESULT-AND-STATUS.

      *> The server sends type 7, "request from the server"; the block
      *> is read through its handle, freed, and the message answered.
       TAKE-A-PANEL-MESSAGE.
           ACCEPT PORT-TEXT FROM ENVIRONMENT "TALV_TEST_PORT"
           COMPUTE PORT-NUMBER = FUNCTION NUMVAL(PORT-TEXT)
           CALL "ConnectToRPCServerEx" USING BY REFERENCE SERVER-Z
               BY VALUE PORT-NUMBER BY REFERENCE PREAMBLE-Z
               RETURNING TALV-SOCKET
           MOVE "ConnectToRPCServerEx" TO WS-LABEL
           IF TALV-SOCKET = 0
               DISPLAY "FAIL " WS-LABEL " no connection"
               ADD 1 TO WS-FAILURES
               EXIT PARAGRAPH
           END-IF
           CALL "GetDataFromRPCServer" USING BY VALUE TALV-SOCKET
               BY REFERENCE TALV-MSG-LENGTH RETURNING TALV-MSG-HANDLE
           MOVE "GetDataFromRPCServer" TO WS-LABEL
           IF TALV-MSG-HANDLE = 0
               DISPLAY "FAIL " WS-LABEL " no message"
               ADD 1 TO WS-FAILURES
               EXIT PARAGRAPH
           END-IF
           CALL "GlobalLock" USING BY VALUE TALV-MSG-HANDLE
               RETURNING TALV-MSG-POINTER
           SET ADDRESS OF PANEL-MESSAGE TO TALV-MSG-POINTER
           IF TALV-MSG-LENGTH NOT = 25 OR PANEL-TYPE NOT = 7
               MOVE TALV-MSG-LENGTH TO WS-SHOW
               DISPLAY "FAIL " WS-LABEL " length " WS-SHOW
               ADD 1 TO WS-FAILURES
           END-IF
           MOVE PANEL-TEXT(1:TALV-MSG-LENGTH - 2) TO WS-TEXT-GOT
           MOVE "request from the server" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           CALL "GlobalUnlock" USING BY VALUE TALV-MSG-HANDLE
           CALL "GlobalFree" USING BY VALUE TALV-MSG-HANDLE
               RETURNING TALV-FREE-RESULT
           MOVE "GlobalFree" TO WS-LABEL
           MOVE 0 TO WS-RESULT-WANT
           MOVE TALV-FREE-RESULT TO CALL-RESULT
           PERFORM CHECK-RESULT
      *> A freed handle has no block behind it any more.
           CALL "GlobalLock" USING BY VALUE TALV-MSG-HANDLE
               RETURNING TALV-MSG-POINTER
           IF TALV-MSG-POINTER NOT = NULL
               DISPLAY "FAIL the freed handle still locks"
               ADD 1 TO WS-FAILURES
           END-IF
           CALL "SendDataToRPCServer" USING BY VALUE TALV-SOCKET
               BY REFERENCE PANEL-ANSWER
               BY VALUE LENGTH OF PANEL-ANSWER
               RETURNING TALV-SEND-RESULT
           MOVE "SendDataToRPCServer" TO WS-LABEL
           MOVE 1 TO WS-RESULT-WANT
           MOVE TALV-SEND-RESULT TO CALL-RESULT
           PERFORM CHECK-RESULT
           CALL "DisconnectFromRPCServer" USING BY VALUE TALV-SOCKET.

       CHECK-RESULT-AND-STATUS.
           PERFORM CHECK-RESULT
           IF STATUS-FIELD NOT = WS-STATUS-WANT
               DISPLAY "FAIL " WS-LABEL " status " STATUS-FIELD
                   " want " WS-STATUS-WANT
               ADD 1 TO WS-FAILURES
           END-IF.

       CHECK-RESULT.
           IF CALL-RESULT NOT = WS-RESULT-WANT
               MOVE CALL-RESULT TO WS-SHOW
               DISPLAY "FAIL " WS-LABEL " result " WS-SHOW
               ADD 1 TO WS-FAILURES
           END-IF.

       COPY TESTCHK.
