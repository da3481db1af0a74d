      *****************************************************************
      * TALVMSG: a program's own connection to a Talverin server through
      * dm6cl32, and the panel messages it takes and answers on it.
      *   CALL "ConnectToRPCServerEx" USING BY REFERENCE server-name-z
      *       BY VALUE port BY REFERENCE preamble-z
      *       RETURNING TALV-SOCKET                  (0: no connection)
      *   CALL "GetDataFromRPCServer" USING BY VALUE TALV-SOCKET
      *       BY REFERENCE TALV-MSG-LENGTH RETURNING TALV-MSG-HANDLE
      * TALV-MSG-HANDLE is a memory handle of the window system (0: no
      * message; the error log says why). Lock it for its address, read
      * the first TALV-MSG-LENGTH bytes there (a 16-bit message type,
      * BINARY-SHORT UNSIGNED, then the payload), unlock it and free it:
      *   CALL "GlobalLock" USING BY VALUE TALV-MSG-HANDLE
      *       RETURNING TALV-MSG-POINTER
      *   SET ADDRESS OF a-linkage-item TO TALV-MSG-POINTER
      *   CALL "GlobalUnlock" USING BY VALUE TALV-MSG-HANDLE
      *   CALL "GlobalFree" USING BY VALUE TALV-MSG-HANDLE
      *       RETURNING TALV-FREE-RESULT                   (0: freed)
      * Every message is a block of its own until it is freed. The three
      * Global calls are the window system's, in libwin32.so: link with
      * -ldm6cl32 -lwin32. Answer and end with
      *   CALL "SendDataToRPCServer" USING BY VALUE TALV-SOCKET
      *       BY REFERENCE reply BY VALUE reply-length
      *       RETURNING TALV-SEND-RESULT                    (1: sent)
      *   CALL "DisconnectFromRPCServer" USING BY VALUE TALV-SOCKET
      * The socket is a real one: a program may wait on it (poll) before
      * each GetDataFromRPCServer.
      *****************************************************************
       01  TALV-SOCKET                 USAGE BINARY-LONG.
       01  TALV-MSG-HANDLE             USAGE BINARY-LONG UNSIGNED.
       01  TALV-MSG-LENGTH             USAGE BINARY-LONG UNSIGNED.
       01  TALV-MSG-POINTER            USAGE POINTER.
       01  TALV-FREE-RESULT            USAGE BINARY-LONG UNSIGNED.
       01  TALV-SEND-RESULT            USAGE BINARY-LONG.
